// The millisecond clock and the deadline poll.
#include <chrono>
#include <csetjmp>

#include "search.h"
#include "search_internal.h"

// Seconds * 1000 + milliseconds of the wall clock, cut to 32 bits.
int get_ms() {
    using namespace std::chrono;
    int64_t since_epoch_ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    if (since_epoch_ms % 1000 != 0) clock_has_ms = 1;
    return clock_plus_ms((int)(uint32_t)(uint64_t)since_epoch_ms, clock_offset_ms);
}

// Returns while the deadline lies ahead; otherwise leaves the whole search.
void check_time() {
    if (clock_diff_ms(get_ms(), search_deadline_ms) < 0) return;
    search_aborted = 1;
    // The one non-local exit: back to the resume point in find_best_move,
    // which takes back the moves still on the board.
    longjmp(search_resume_point, 1);
}
