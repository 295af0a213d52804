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

// ---- State -----------------------------------------------------------------

// Nodes of the current find_best_move call, over all its iterations.
extern int64_t node_count;
// [ply][ply]: row p holds the best line of the node at ply p (move codes).
extern int pv_table[PLY_LIMIT][PLY_LIMIT];
extern int pv_len[PLY_LIMIT];  // one past the last move of each row's line
extern int on_pv_path;         // 1 while still following the previous line
extern int search_aborted;     // 1 once the deadline abandoned the search
extern int search_deadline_ms;
extern int search_start_ms;
extern int clock_has_ms;       // 1 once a clock reading had a millisecond part

// Limits of each search; written by the front ends, read by the driver.
extern int time_budget_ms;
extern int depth_limit;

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
// Abandons the search (jumps back into find_best_move) once the deadline passed.
void check_time();

// Searches the position at depths 1, 2, ... under the limits. output_mode:
// 0 silent, 1 console table, 2 xboard thinking lines. The chosen move is left
// in pv_table[0][0], 0 for none.
void find_best_move(int output_mode);
