// Search: alpha-beta with capture search, the clock, the iterative driver.
#pragma once

#include <cstdint>

#include "../rules/rules.h"

// ---- Constants -------------------------------------------------------------

constexpr int MATE_SCORE = 10000;        // mated at ply p scores -MATE_SCORE + p
constexpr int MATE_THRESHOLD = 9000;     // a root score beyond this ends the search
constexpr int PV_BONUS = 10000000;       // ordering bonus of the previous line's move
constexpr int NO_TIME_LIMIT_MS = 33554432;  // 2^25 ms: in effect only depth counts
constexpr int DEFAULT_DEPTH_LIMIT = 5;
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
    const int *root_moves = nullptr;         // search only these root moves (none: all)
    int root_move_count = 0;
};

// What the driver hands its reporter after each completed iteration.
struct search_report {
    int depth;
    int score;          // for the side to move; beyond MATE_THRESHOLD a mate
    int64_t nodes;      // since the search began, over all its iterations
    int elapsed_ms;     // since the search began, read after the iteration
    const int *line;    // the best line, line_length move codes
    int line_length;
};

// Called after each completed iteration; may print, must not touch the search.
typedef void (*search_reporter)(const search_report &report);

// ---- State -----------------------------------------------------------------

// Nodes of the current find_best_move call, over all its iterations.
extern int64_t node_count;
// [ply][ply]: row p holds the best line of the node at ply p (move codes).
extern int pv_table[PLY_LIMIT][PLY_LIMIT];
extern int pv_len[PLY_LIMIT];  // one past the last move of each row's line
extern int on_pv_path;         // 1 while still following the previous line
extern int search_aborted;     // 1 once the deadline or another limit abandoned the search
extern int search_deadline_ms;
extern int search_start_ms;
extern int clock_has_ms;       // 1 once a clock reading had a millisecond part
// The limits of the current search that its nodes test: the next node that
// polls them (every 1024th, or the node limit), and what they poll.
extern int64_t next_poll_node;
extern int64_t node_limit;
extern int (*stop_check)();
extern const int *root_filter;  // root_filter_count moves, or none
extern int root_filter_count;
// The depth under way, and the score and depth with which the root last
// recorded its line: the unfinished depth's, when a search is stopped after
// the root raised its score in it.
extern int iteration_depth;
extern int root_line_score;
extern int root_line_depth;
// Added to every clock reading, so that tests can put the clock anywhere on
// its 32-bit circle (near the wrap above all); 0 in the program.
extern int clock_offset_ms;

// Upper bounds on every search's depth and budget, for test harnesses (the
// fuzzers keep searches short with them). The program never lowers them.
extern int search_depth_cap;
extern int search_time_cap_ms;

// ---- Functions -------------------------------------------------------------

// Fail-hard alpha-beta to `depth` plies, then the capture search.
int alpha_beta(int alpha, int beta, int depth);
// Quiescence over captures and promotions, with stand-pat.
int capture_search(int alpha, int beta);
// Moves the best-scored entry of first .. end of the ply's slice to first.
void select_next_move(int first);
// Gives this ply's move of the previous principal variation the PV bonus.
void boost_pv_move();

// Wall-clock milliseconds, a wrapping 32-bit counter; compare differences only.
int get_ms();
// A clock reading ms later / the milliseconds from one reading to another,
// both in the clock's wrapping arithmetic.
static inline int clock_plus_ms(int reading, int ms) { return (int)((uint32_t)reading + (uint32_t)ms); }
static inline int clock_diff_ms(int later, int earlier) { return (int)((uint32_t)later - (uint32_t)earlier); }
// Abandons the search (jumps back into find_best_move) once the deadline passed
// or the stop check says so.
void check_time();
// At next_poll_node: the node limit, then every 1024 nodes check_time.
void poll_limits();
// Sets next_poll_node from node_count and node_limit.
void schedule_next_poll();

// Searches the position at depths 1, 2, ... under the limits, handing each
// completed iteration to the reporter (none: 0). Returns the chosen move, 0
// for none. The position is as before; ply 0's list holds its moves, reordered.
int find_best_move(const search_limits &limits, search_reporter reporter);

// After a search: the root's line as it last recorded it, with that score and
// depth (nodes and time of the whole search).
search_report last_root_line();

// Puts every variable above back to its state at program start.
void reset_search_state();
