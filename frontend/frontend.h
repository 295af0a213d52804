// Front ends: console, xboard mode, move text and results, benchmark.
#pragma once

#include <cstdio>

// ---- Constants -------------------------------------------------------------

constexpr int TOKEN_LENGTH = 255;  // longest console token / xboard line piece

// ---- State -----------------------------------------------------------------

// Where both front ends read their input (standard input unless a test or a
// fuzz harness points it elsewhere).
extern FILE *input_stream;

// ---- Functions -------------------------------------------------------------

// Program start: banner, initial position, default limits, console loop.
// Returns the exit status, always 0.
int run_console();
// The board diagram, rank 8 first.
void show_board();
// Xboard protocol loop; returns on "quit" or at end of input.
void xboard_mode();
// The "bench" command: three searches of a fixed position, times and speed.
void run_benchmark();

// Coordinate text of a move code (e2e4, e7e8q); valid until the next call.
const char *move_to_text(int move);
// Plays the move that text names in the current position: 1, or 0 (nothing
// changed). knight/bishop/rook are the promotion letters of the caller.
int match_user_move(const char *text, char knight, char bishop, char rook);
// Writes the result line when the side to move is mated, stalemated, or the
// game is drawn by repetition or the fifty-move rule.
void announce_result();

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
