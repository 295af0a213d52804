// The time manager: from a go command to the search's limits.
//
// Under a clock the search gets a target of the time left (less the move
// overhead) spread over the moves to go, plus most of the increment. No new
// depth starts after half the target, since the next would likely not end
// in time, and a depth under way is cut at three times the target, and never
// after half the time left (three quarters with one move to go), so a few
// slow moves cannot empty the clock.
#include <climits>

#include "uci.h"

// Moves a sudden-death clock is spread over, and the most a "movestogo" is
// taken for.
static const int SUDDEN_DEATH_MOVES = 30;
static const int MOST_MOVES_TO_GO = 50;
// Depth of searches that the clock or a node count ends.
static const int TIMED_DEPTH_LIMIT = 64;

static long long at_least_zero(long long value) { return value > 0 ? value : 0; }
static int clamp_ms(long long ms) { return ms > INT_MAX ? INT_MAX : (int)ms; }

// The hard and soft times of a search under the clock of the side to move.
static void plan_clock(const go_request &go, search_limits *limits) {
    int side = side_to_move;
    long long left = at_least_zero((long long)go.time_ms[side] - move_overhead_ms);
    long long increment = go.increment_ms[side] == NOT_GIVEN ? 0 : at_least_zero(go.increment_ms[side]);
    int moves = go.moves_to_go > 0 ? (go.moves_to_go < MOST_MOVES_TO_GO ? go.moves_to_go : MOST_MOVES_TO_GO)
                                   : SUDDEN_DEATH_MOVES;
    long long target = left / moves + increment * 3 / 4;
    long long ceiling = moves == 1 ? left * 3 / 4 : left / 2;
    if (target > ceiling) target = ceiling;
    long long hard = target * 3 < ceiling ? target * 3 : ceiling;
    limits->time_budget_ms = clamp_ms(hard);
    limits->iteration_start_limit_ms = clamp_ms(target / 2);
}

search_limits plan_search(const go_request &go) {
    search_limits limits;
    limits.depth = TIMED_DEPTH_LIMIT;
    limits.time_budget_ms = INT_MAX;  // no deadline until the clock says otherwise
    if (go.depth >= 1) limits.depth = go.depth;
    if (go.mate >= 1 && (long long)go.mate * 2 < limits.depth) limits.depth = go.mate * 2;
    if (go.nodes >= 1) limits.node_limit = go.nodes;
    if (go.search_move_count > 0) {
        limits.root_moves = go.search_moves;
        limits.root_move_count = go.search_move_count;
    }
    if (go.infinite || go.ponder) return limits;
    if (go.move_time_ms != NOT_GIVEN)
        limits.time_budget_ms = clamp_ms(at_least_zero((long long)go.move_time_ms - move_overhead_ms));
    else if (go.time_ms[side_to_move] != NOT_GIVEN)
        plan_clock(go, &limits);
    return limits;
}
