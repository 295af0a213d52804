// The program's two threads. The reader takes every input line the moment
// it arrives and hands it to the session, which acts on it or keeps it
// waiting; the main thread runs the waiting lines in order, searches
// included. The reader never waits for the main thread, so stop, isready,
// quit and the end of input always get through.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "uci.h"

static std::mutex session_lock;
// A line waits or the input is over / the stop flag was set.
static std::condition_variable line_waiting, stop_changed;

static void read_input() {
    static char line[UCI_LINE_SIZE];
    int too_long;
    while (read_uci_line(stdin, line, sizeof line, &too_long)) {
        if (too_long) {
            log_input(line);
            refuse_long_line();
            continue;
        }
        std::lock_guard<std::mutex> hold(session_lock);
        int more = session_read_line(line);
        line_waiting.notify_one();
        stop_changed.notify_all();
        if (!more) return;  // quit: nothing after it is read
    }
    std::lock_guard<std::mutex> hold(session_lock);
    session_end_input();
    line_waiting.notify_one();
    stop_changed.notify_all();
}

static void search_starting(search_kind kind) {
    std::lock_guard<std::mutex> hold(session_lock);
    session_search_starting(kind);
}

static void wait_for_stop() {
    std::unique_lock<std::mutex> hold(session_lock);
    stop_changed.wait(hold, [] { return session_wait_over() != 0; });
}

static void write_bestmove(const char *move_text) {
    std::lock_guard<std::mutex> hold(session_lock);
    session_write_bestmove(move_text);
}

int run_uci_program() {
    search_hooks = uci_search_hooks{search_starting, session_stop_requested, wait_for_stop, write_bestmove,
                                    session_pondering};
    std::thread reader(read_input);
    for (;;) {
        std::string line;  // given back once it has run
        {
            std::unique_lock<std::mutex> hold(session_lock);
            while (!session_next_line(&line)) {
                if (session_input_over()) break;
                line_waiting.wait(hold);
            }
        }
        if (line.empty()) break;  // nothing waits and nothing more comes
        log_input(line.c_str());
        if (!uci_command(line.c_str())) break;
    }
    reader.join();
    return 0;
}
