// Search: iterative-deepening alpha-beta with a capture search, under a
// depth, a time budget and the other limits a front end sets; its progress
// goes to a reporter that the front end passes.
#pragma once

#include <climits>
#include <cstdint>

#include "../rules/rules.h"

// ---- Constants -------------------------------------------------------------

constexpr int PLY_LIMIT = 64;            // size of every per-ply table
constexpr int MATE_SCORE = 10000;        // mated at ply p scores -MATE_SCORE + p
constexpr int MATE_THRESHOLD = 9000;     // a root score beyond this ends the search
constexpr int NO_TIME_LIMIT_MS = 33554432;  // 2^25 ms: in effect only depth counts
constexpr int DEFAULT_DEPTH_LIMIT = 5;
// The depth of searches that the clock (or a node count) ends.
constexpr int TIMED_DEPTH_LIMIT = 64;
// The benchmark: this many searches of its position to this depth, with no
// time limit, in every front end that offers it.
constexpr int BENCH_DEPTH = 5;
constexpr int BENCH_RUNS = 3;

// ---- Types -----------------------------------------------------------------

// What one search may spend. The first two are all a console or xboard
// search sets; the rest serve front ends that read while the engine thinks.
struct search_limits {
    int depth;           // the last iteration; below 1 none runs
    int time_budget_ms;  // from the start; 0 or less stops at the first clock poll
    int64_t node_limit = 0;                  // the search stops on entering this node; 0: none
    int iteration_start_limit_ms = -1;       // no depth starts after this; below 0: none
    int (*stop_requested)() = nullptr;       // polled with the clock: non-zero stops the search
    int (*pondering)() = nullptr;            // polled with the clock: non-zero holds the time limits off
    const int *root_moves = nullptr;         // search only these root moves (none: all)
    int root_move_count = 0;
    // The strong search's usual time for the move, from the start: no depth
    // starts once it is spent, scaled by how settled the best move is;
    // below 0: none.
    int soft_time_ms = -1;
};

// What the driver hands its reporter after each completed iteration.
struct search_report {
    int depth;
    int score;          // for the side to move; beyond MATE_THRESHOLD a mate
    int64_t nodes;      // since the search began, over all its iterations
    int elapsed_ms;     // since the search began, read after the iteration
    const int *line;    // the best line, line_length move codes
    int line_length;
    // Several lines (the strong search's MultiPV): this one's rank from 1,
    // and the deepest ply it reached; 0 for the single line.
    int multipv = 0;
    int seldepth = 0;
};

// Called after each completed iteration; may print, must not touch the search.
typedef void (*search_reporter)(const search_report &report);

// What a search hands back.
struct search_result {
    int move;          // the chosen move; 0 for none
    int64_t nodes;     // over all its iterations
    int elapsed_ms;    // from its start to its end
    // The root's line as it last recorded it, with that score and depth:
    // the unfinished depth's, when a search stopped after the root raised its
    // score in it. Valid until the next search.
    search_report root_line;
};

// The benchmark's totals: the nodes of one search (all are alike) and the
// best of the times.
struct bench_result {
    int64_t nodes;
    int best_ms;
};

// ---- Functions -------------------------------------------------------------

// Searches the position at depths 1, 2, ... under the limits, handing each
// completed iteration to the reporter (none: 0). The position is as before.
search_result find_best_move(const search_limits &limits, search_reporter reporter);

// The benchmark's searches of the position on the board (set it up with
// setup_bench_position): before_search (none: 0) is called before each, the
// reporter gets each iteration, and after_search each time in ms, which
// counts the before_search call.
bench_result run_bench_searches(void (*before_search)(), search_reporter reporter, void (*after_search)(int ms));

// Wall-clock milliseconds, a wrapping 32-bit counter; compare differences only.
int get_ms();
// A clock reading ms later / the milliseconds from one reading to another,
// both in the clock's wrapping arithmetic.
static inline int clock_plus_ms(int reading, int ms) { return (int)((uint32_t)reading + (uint32_t)ms); }
static inline int clock_diff_ms(int later, int earlier) { return (int)((uint32_t)later - (uint32_t)earlier); }
// Whether a clock reading has had a millisecond part yet: 0 means the clock
// may count whole seconds only.
int clock_has_milliseconds();

// Puts every variable of the search back to its state at program start,
// the test settings included.
void reset_search_state();

// ---- Test settings ---------------------------------------------------------
// Left at these defaults by the programs. The caps bound every search (the
// fuzzers keep searches short with them); the clock offset is added to every
// clock reading, so that tests can put the clock anywhere on its 32-bit
// circle, near the wrap above all.
struct search_test_settings {
    int depth_cap = INT_MAX;
    int time_cap_ms = INT_MAX;
    int clock_offset_ms = 0;
    int table_cap_mb = INT_MAX;  // the strong search's table at most this size
};
extern search_test_settings search_testing;
