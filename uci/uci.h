// The UCI front end: vorne-uci speaks the UCI protocol over the same rules,
// evaluation and search as vorne's console and xboard mode.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>

#include "../search/search.h"
#include "../search/strong/strong.h"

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

// The two searches vorne-uci offers: the strong one, and vorne's own.
enum search_choice { SEARCH_STRONG, SEARCH_CLASSIC };

// How a search ends: by its own limits (depth, nodes, movetime, a clock);
// with no limit, at a mate or when stopped, or at the end of input, which
// leaves nothing else to stop it; only once stop comes (go infinite); or
// once ponderhit or stop comes (go ponder); or, pondering on the clock of
// its go (the strong search's go ponder), from ponderhit on by that clock.
enum search_kind { ENDS_BY_ITSELF, UNLIMITED, WAITS_FOR_STOP, PONDERS, PONDERS_ON_CLOCK };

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

// How the program, which reads its input while it thinks, takes part in
// each search. Left empty (the tests, the fuzz target), a search runs alone,
// ends by its own limits and writes its bestmove.
struct uci_search_hooks {
    // A search of this kind starts.
    void (*search_starting)(search_kind kind);
    // Polled by the search with the clock: non-zero stops it.
    int (*stop_requested)();
    // A search that waits for stop ended by itself: returns once stop (or
    // ponderhit, quit, the end of input) has come.
    void (*wait_for_stop)();
    // Writes the line "bestmove MOVE", which ends the search.
    void (*write_bestmove)(const char *move_text);
    // Polled by the search with the clock: non-zero while it ponders, when
    // its clock does not stop it.
    int (*pondering)();
};

// The win and loss curves' centre and width in centipawns, each
// [0] + [1] * material / 78 (the full set): see uci/wdl.cpp.
struct wdl_model {
    double centre_cp[2], width_cp[2];
};

// ---- State -----------------------------------------------------------------

extern uci_search_hooks search_hooks;
extern const wdl_model fitted_wdl;
// 0 keeps the log closed whatever a command names: the fuzzers must not
// write files, and the WebAssembly engine has none to write to.
extern int log_file_allowed;

// Test hook, none in the program: called with each output line once it is
// written. The session test slows the writes with it, so that races between
// the threads show.
extern void (*line_written_hook)(const char *line);

// ---- Functions -------------------------------------------------------------

// Runs one command line; returns 0 when the program is to end ("quit").
int uci_command(const char *line);
// The commands "position" and "go", from the word after the command on.
void uci_position(const char *cursor);
void uci_go(const char *cursor);
// Reads commands from a stream and runs them one by one until "quit" or the
// end of input, with no thread: the tests and the fuzz target drive it.
void run_uci_stream(FILE *in);
// The program: a thread reads standard input while the searches run.
int run_uci_program();

// The session: which input lines are carried out as they are read and which
// wait for the command under way, shared by the threaded program and the
// single-threaded WebAssembly engine. The caller runs one of these at a time
// (the program holds its lock). Lines wait in memory, however many come.
// A line read: stop, ponderhit and isready during a search are carried out
// now, quit stops every search; the rest waits. Returns 0 after quit, when
// no more input is to be read.
int session_read_line(const char *line);
// The end of input: stops a search that nothing else would end.
void session_end_input();
// The oldest waiting line, moved into *line: 1, or 0 when none waits.
int session_next_line(std::string *line);
// Whether no line will come any more: the input ended, or quit was read.
int session_input_over();
// The search hooks' work: a search of this kind starts; whether it is to
// stop; its bestmove written.
void session_search_starting(search_kind kind);
int session_stop_requested();
int session_pondering();
// Whether a search that waits for stop may end now: stop has come, or the
// ponderhit of a search pondering on its clock.
int session_wait_over();
void session_write_bestmove(const char *move_text);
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

// The search limits of a go command in the current position, for the
// classic search / the strong one.
search_limits plan_search(const go_request &go);
search_limits plan_strong_search(const go_request &go);
// A score as GUIs read it: "cp N" in centipawns (VORNE's pawn is 110), or
// "mate M" for the search's mate scores, M < 0 when VORNE is mated.
void uci_score_text(int score, char *text, size_t size);

// Material as the win-draw-loss model counts it on the board: pawn 1,
// knight and bishop 3, rook 5, queen 9, both sides, at most 78.
int wdl_material();
// The model's win and loss chances (0 to 1) for a score in centipawns.
void wdl_chances(const wdl_model &model, double score_cp, int material, double *win, double *loss);
// A search score's win, draw and loss chances per mille (they sum to 1000),
// with the fitted model; a mate is a sure win or loss.
void score_wdl(int score, int material, int wdl[3]);

// Puts every variable above, the session's included, back to its state at
// program start.
void reset_uci_state();
void reset_session_state();
