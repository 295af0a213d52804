// vorne's front ends: the Portuguese console, xboard mode (which the
// console switches to), the benchmark, and what they share.
#pragma once

#include <cstdio>

#include "../search/search.h"

// ---- Constants -------------------------------------------------------------

constexpr int TOKEN_LENGTH = 255;  // longest console token / xboard line piece

// ---- State -----------------------------------------------------------------

// Where both front ends read their input (standard input unless a test or a
// fuzz harness points it elsewhere).
extern FILE *input_stream;

// The limits of the engine's next searches, set by "st", "sd", "time" and
// the benchmark.
extern int time_budget_ms;
extern int depth_limit;

// ---- Functions -------------------------------------------------------------

// Program start: banner, initial position, default limits, console loop.
// Returns the exit status, always 0.
int run_console();
// Xboard protocol loop; returns on "quit" or at end of input.
void xboard_mode();
// The "bench" command: three searches of a fixed position, times and speed.
void run_benchmark();

// The board diagram, rank 8 first.
void show_board();
// Writes the result line when the game has ended (mate, stalemate,
// repetition, fifty moves); nothing otherwise.
void announce_result();

// Searches under the current limits and plays the move found: returns it,
// or 0 when there was none (nothing is played then).
int play_engine_move(search_reporter reporter);
// Progress output: the console table's header and rows, xboard's thinking.
void print_console_header();
void report_console_row(const search_report &report);
void report_xboard_line(const search_report &report);

// Input: the next whitespace-delimited token (at most TOKEN_LENGTH bytes);
// 0 at end of input.
int read_token(char text[TOKEN_LENGTH + 1]);
// A decimal integer as a formatted read takes it (white space, sign, digits),
// saturated to the int range; 0 when no digits follow.
int read_int(int *value);
// One line, or a TOKEN_LENGTH-byte piece of a longer one, line end included;
// 0 at end of input.
int read_line(char text[TOKEN_LENGTH + 1]);
// Parses "<word> <integer>" at the start of line into *value; 0 on no match.
int parse_command_int(const char *line, const char *word, int *value);

// The limits of the next searches. "st n": n * 1500 ms, depth 64. "sd n":
// depth n, no time limit. "time t" (centiseconds left): a 30th of it, depth
// 64. Products beyond the int range clamp to its top, or to 0 below it.
void set_time_per_move(int units);
void set_search_depth(int depth);
void set_clock_time(int centiseconds);
// The limits above as the search takes them.
search_limits current_limits();

// Puts every variable above back to its state at program start.
void reset_console_state();
