// The millisecond clock and the deadline poll.
#include <chrono>
#include <csetjmp>

#include "search_internal.h"

// Seconds * 1000 + milliseconds of the wall clock, cut to 32 bits.
int get_ms() {
    using namespace std::chrono;
    int64_t since_epoch_ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    if (since_epoch_ms % 1000 != 0) clock_has_ms = 1;
    return clock_plus_ms((int)(uint32_t)(uint64_t)since_epoch_ms, search_testing.clock_offset_ms);
}

int clock_has_milliseconds() { return clock_has_ms; }

// The clock is read only every 1024 nodes.
static const int64_t CLOCK_POLL_INTERVAL = 1024;

// Leaves the whole search at once.
[[noreturn]] static void abandon_search() {
    search_aborted = 1;
    // The one non-local exit: back to the resume point in find_best_move,
    // which takes back the moves still on the board.
    longjmp(search_resume_point, 1);
}

// Returns while the deadline lies ahead and nobody asked the search to stop.
// The stop check may also let a front end with one thread read its input.
void check_time() {
    if (clock_diff_ms(get_ms(), search_deadline_ms) >= 0) abandon_search();
    if (stop_check && stop_check()) abandon_search();
}

void schedule_next_poll() {
    next_poll_node = node_count - node_count % CLOCK_POLL_INTERVAL + CLOCK_POLL_INTERVAL;
    if (node_limit > 0 && node_limit < next_poll_node) next_poll_node = node_limit;
}

void poll_limits() {
    if (node_count == node_limit) abandon_search();
    if (node_count % CLOCK_POLL_INTERVAL == 0) check_time();
    schedule_next_poll();
}
