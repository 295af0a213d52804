// The UCI front end: vorne-uci speaks the UCI protocol over the same rules,
// evaluation and search as vorne's console and xboard mode.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>

#include "../search/search.h"

// ---- Constants -------------------------------------------------------------

// A line read whole, terminator included: a position command of any real
// game fits many times over. A longer line is refused as a whole.
constexpr int UCI_LINE_SIZE = 1 << 18;
constexpr int DEFAULT_MOVE_OVERHEAD_MS = 50;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
constexpr int LOG_PATH_SIZE = 1024;
constexpr int MAX_SEARCH_MOVES = 256;  // more than any position has legal moves
// After trimming, a long game keeps at most this much history: room for the
// search's 64 plies.
constexpr int LONG_GAME_HISTORY = GAME_HISTORY_SIZE - PLY_LIMIT - 1;

// ---- Types -----------------------------------------------------------------

// How a search ends: by its own limits, or only once stop (or ponderhit,
// for a ponder search) arrives.
enum search_kind { ENDS_BY_ITSELF, WAITS_FOR_STOP, PONDERS };

// What a go command asks for; NOT_GIVEN where it was not given.
constexpr int NOT_GIVEN = INT_MIN;
struct go_request {
    int time_ms[2], increment_ms[2];  // [colour]: wtime / btime, winc / binc
    int moves_to_go, move_time_ms, depth, mate;
    long long nodes;
    int infinite, ponder;
    int search_moves[MAX_SEARCH_MOVES];  // searchmoves, the legal ones
    int search_move_count;
};

// How the program, which reads its input on a thread of its own, takes part
// in each search. Left empty (the tests, the fuzz target), a search runs
// alone and ends by its own limits.
struct uci_search_hooks {
    // A search of this kind starts: the flag it is to poll, or none.
    const std::atomic<int> *(*search_starting)(search_kind kind);
    // A search that waits for stop ended by itself: return once stop (or
    // quit, or the end of input) has come.
    void (*wait_for_stop)();
    // The search's bestmove has been written.
    void (*search_finished)();
};

// ---- State -----------------------------------------------------------------

extern int move_overhead_ms;
extern int uci_debug;          // "debug on": the time plan of each search as info strings
extern char log_path[LOG_PATH_SIZE];  // empty: no log
extern FILE *log_file;
// 0 keeps the log closed whatever a command names: the fuzzers must not
// write files. The program never clears it.
extern int log_file_allowed;
extern uci_search_hooks search_hooks;

// ---- Functions -------------------------------------------------------------

// Runs one command line; returns 0 when the program is to end ("quit").
int uci_command(const char *line);
// Reads commands from a stream and runs them one by one until "quit" or the
// end of input, with no thread: the tests and the fuzz target drive it.
void run_uci_stream(FILE *in);
// The program: a thread reads standard input while the searches run.
int run_uci_program();
// The built-in benchmark: vorne's three searches, node count and rate.
void run_uci_bench();

// Writes one whole line of output (the line end is added), under the output
// lock, flushed at once, and to the log.
__attribute__((format(printf, 1, 2))) void uci_write(const char *format, ...);
// Puts one line of input into the log.
void log_input(const char *line);
// Reads one line into line (its end and anything after a NUL dropped): 1,
// or 0 at the end of input. A line that does not fit is read to its end,
// cut, and *too_long set.
int read_uci_line(FILE *in, char *line, size_t size, int *too_long);
// Says that a line too long to read whole was ignored.
void refuse_long_line();
// Opens the log named by log_path (closing any other); 0 when it cannot.
int open_log();

// The search limits of a go command in the current position.
search_limits plan_search(const go_request &go);
// A score as GUIs read it: "cp N" in centipawns (VORNE's pawn is 110), or
// "mate M" for the search's mate scores, M < 0 when VORNE is mated.
void uci_score_text(int score, char *text, size_t size);

// Puts every variable above back to its state at program start.
void reset_uci_state();
