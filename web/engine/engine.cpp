// vorne-uci's engine as WebAssembly, with one thread: the same commands,
// session rules and search as the native program. Input lines come from the
// JavaScript around it (a page's messages, or Node's standard input); the
// search lets that JavaScript run at its clock polls, every few
// milliseconds, so that stop, isready and quit get through while it thinks,
// with no second thread and no shared memory.
#include <emscripten.h>

#include <string>

#include "../../uci/uci.h"

extern "C" {
// From library.js. The next input line, copied into line (cut to size - 1
// bytes) and terminated: its full length, NO_LINE_YET or INPUT_ENDED.
int web_take_line(char *line, int size);
// Lets the JavaScript event loop run, then resumes (an Asyncify sleep).
void web_yield();
// Sleeps until an input line or the end of input arrives.
void web_wait_for_input();
}

static const int NO_LINE_YET = -1;
static const int INPUT_ENDED = -2;
// How long the search thinks between two turns of the event loop: short
// enough that stop is obeyed at once, long enough that the turns cost little.
static const int YIELD_INTERVAL_MS = 10;

static char input_line[UCI_LINE_SIZE];
static int last_yield_ms;

// Hands every line that has arrived to the session, as the native program's
// reader thread does.
static void take_input() {
    while (!session_input_over()) {
        int length = web_take_line(input_line, UCI_LINE_SIZE);
        if (length == NO_LINE_YET) return;
        if (length == INPUT_ENDED) {
            session_end_input();
            return;
        }
        if (length >= UCI_LINE_SIZE) {
            log_input(input_line);
            refuse_long_line();
            continue;
        }
        session_read_line(input_line);
    }
}

// The search's stop check, at every clock poll: now and then a turn of the
// event loop, which may bring stop.
static int stop_requested() {
    int now_ms = get_ms();
    if (clock_diff_ms(now_ms, last_yield_ms) >= YIELD_INTERVAL_MS) {
        web_yield();
        last_yield_ms = get_ms();
        take_input();
    }
    return session_stop_requested();
}

static void search_starting(search_kind kind) {
    last_yield_ms = get_ms();
    session_search_starting(kind);
}

static void wait_for_stop() {
    while (!session_wait_over()) {
        web_wait_for_input();
        take_input();
    }
}

extern "C" {

// Sets up the engine: the starting position, and the session's hooks. A
// page has no files, and under Node the WebAssembly sees only files of its
// own in memory: the Log File option says that it cannot open one.
EMSCRIPTEN_KEEPALIVE void vorne_start() {
    new_game();
    log_file_allowed = 0;
    search_hooks = uci_search_hooks{search_starting, stop_requested, wait_for_stop, session_write_bestmove, session_pondering};
}

// Runs the lines that have arrived, in order, searches included: 1 once
// none is left to run, 0 once the engine has ended (quit, or the end of
// input with every line run).
EMSCRIPTEN_KEEPALIVE int vorne_run() {
    for (;;) {
        take_input();
        std::string line;
        if (!session_next_line(&line)) return session_input_over() ? 0 : 1;
        log_input(line.c_str());
        if (!uci_command(line.c_str())) return 0;
    }
}
}
