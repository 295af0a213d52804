// The search limits as both front ends set them: "st", "sd" and "time".
#include <climits>

#include "console.h"

// Milliseconds per unit of "st" (the help calls the unit a second).
static const int ST_UNIT_MS = 1500;
// "time" gives the remaining clock in centiseconds; each move gets a 30th.
static const int MS_PER_CENTISECOND = 10;
static const int MOVES_TO_GO = 30;

// A 64-bit product clamped into a budget: above the int range the largest
// int, below it 0 (a negative budget near the bottom would wrap far ahead).
static int clamp_budget(long long product) {
    if (product > INT_MAX) return INT_MAX;
    if (product < INT_MIN) return 0;
    return (int)product;
}

void set_time_per_move(int units) {
    time_budget_ms = clamp_budget((long long)units * ST_UNIT_MS);
    depth_limit = TIMED_DEPTH_LIMIT;
}

void set_search_depth(int depth) {
    depth_limit = depth;
    time_budget_ms = NO_TIME_LIMIT_MS;
}

void set_clock_time(int centiseconds) {
    time_budget_ms = clamp_budget((long long)centiseconds * MS_PER_CENTISECOND) / MOVES_TO_GO;
    depth_limit = TIMED_DEPTH_LIMIT;
}

search_limits current_limits() {
    search_limits limits;
    limits.depth = depth_limit;
    limits.time_budget_ms = time_budget_ms;
    return limits;
}
