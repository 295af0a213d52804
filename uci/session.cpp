// The session: what happens to each input line while the engine thinks.
// stop, ponderhit and quit act on the search at once, isready is answered at
// once during a search, and every other line waits its turn, however many
// come: a position or go that arrives during a search runs after its
// bestmove. The threaded program (threads.cpp) and the single-threaded
// WebAssembly engine feed the same rules; neither calls two of these at once.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "uci_internal.h"

// Lines read but not yet carried out, oldest first: each takes the memory
// it needs, and gives it back once it has run.
struct waiting_line {
    waiting_line *next;
    char text[1];  // as long as the line, with its terminator
};
static waiting_line *first_waiting, *last_waiting;

// Counted go commands: read, begun and finished (bestmove written). A stop
// applies to every go read before it (stop_through): the one under way and
// any still waiting; likewise ponderhit.
static int gos_read, gos_begun, gos_finished;
static int stop_through, ponderhit_through;
static search_kind current_kind;
static int input_ended, quit_read;
// The flag the running search polls: written under the caller's lock, read
// by the search without it.
static std::atomic<int> stop_flag;
// Whether the search under way ponders on its clock and ponderhit has not
// yet come: written under the caller's lock, read by the search without it.
static std::atomic<int> ponder_flag;

static bool search_under_way() { return gos_begun > gos_finished; }

static void request_stop() { stop_flag.store(1, std::memory_order_relaxed); }

static void append_waiting(const char *line) {
    size_t length = strlen(line);
    waiting_line *entry = static_cast<waiting_line *>(malloc(sizeof(waiting_line) + length));
    if (!entry) abort();  // out of memory: nothing sensible is left to do
    entry->next = nullptr;
    memcpy(entry->text, line, length + 1);
    if (last_waiting)
        last_waiting->next = entry;
    else
        first_waiting = entry;
    last_waiting = entry;
}

static void drop_first_waiting() {
    waiting_line *entry = first_waiting;
    first_waiting = entry->next;
    if (!first_waiting) last_waiting = nullptr;
    free(entry);
}

static bool first_word_is(const char *line, const char *name) {
    text_word w;
    return next_word(&line, &w) && word_is(w, name);
}

// The log shows lines in the order they are carried out: a waiting line
// when it runs, the others as they are read.
int session_read_line(const char *line) {
    const char *cursor = line;
    text_word w;
    if (!next_word(&cursor, &w)) return 1;  // an empty line
    if (word_is(w, "stop")) {
        log_input(line);
        stop_through = gos_read;
        if (search_under_way()) request_stop();
    } else if (word_is(w, "ponderhit")) {
        log_input(line);
        ponderhit_through = gos_read;
        if (search_under_way() && current_kind == PONDERS) request_stop();
        if (search_under_way() && current_kind == PONDERS_ON_CLOCK) ponder_flag.store(0, std::memory_order_relaxed);
    } else if (word_is(w, "isready") && search_under_way()) {
        log_input(line);
        uci_write("readyok");
    } else if (word_is(w, "quit")) {
        // The search under way stops now, and so does every go still
        // waiting; each writes its bestmove before quit is reached.
        quit_read = 1;
        request_stop();
        append_waiting(line);
        return 0;
    } else {
        if (word_is(w, "go")) ++gos_read;
        append_waiting(line);
    }
    return 1;
}

void session_end_input() {
    input_ended = 1;
    if (search_under_way() && current_kind != ENDS_BY_ITSELF) request_stop();
}

int session_next_line(std::string *line) {
    if (!first_waiting) return 0;
    line->assign(first_waiting->text);
    drop_first_waiting();
    return 1;
}

int session_input_over() { return input_ended || quit_read; }

void session_search_starting(search_kind kind) {
    int go = ++gos_begun;
    current_kind = kind;
    bool stop = quit_read || stop_through >= go || (kind != ENDS_BY_ITSELF && input_ended) ||
                (kind == PONDERS && ponderhit_through >= go);
    stop_flag.store(stop, std::memory_order_relaxed);
    ponder_flag.store(kind == PONDERS_ON_CLOCK && ponderhit_through < go, std::memory_order_relaxed);
    // A waiting go counts as carried out once its search begins: the
    // isready lines right behind it are answered now, not after its bestmove.
    while (first_waiting && first_word_is(first_waiting->text, "isready")) {
        log_input(first_waiting->text);
        uci_write("readyok");
        drop_first_waiting();
    }
}

int session_stop_requested() { return stop_flag.load(std::memory_order_relaxed); }

int session_pondering() { return ponder_flag.load(std::memory_order_relaxed); }

int session_wait_over() { return session_stop_requested() || (current_kind == PONDERS_ON_CLOCK && !session_pondering()); }

// The search ends as its bestmove is written: an isready read after the GUI
// saw the bestmove waits for the lines before it.
void session_write_bestmove(const char *move_text) {
    uci_write("bestmove %s", move_text);
    ++gos_finished;
}

void reset_session_state() {
    while (first_waiting) drop_first_waiting();
    gos_read = gos_begun = gos_finished = 0;
    stop_through = ponderhit_through = 0;
    current_kind = ENDS_BY_ITSELF;
    input_ended = quit_read = 0;
    stop_flag.store(0, std::memory_order_relaxed);
    ponder_flag.store(0, std::memory_order_relaxed);
}
