// The program's two threads. The reader takes every input line at once: it
// answers isready while a search runs, carries out stop and ponderhit, stops
// every search on quit, and queues every other line and quit. The main
// thread runs the queued lines in order, searches included, so a position or
// go that arrives during a search waits for its bestmove.
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "uci.h"
#include "words.h"

// Lines waiting for the main thread: each a 4-byte length, then its bytes.
static const size_t QUEUE_SIZE = 1 << 20;
static char queue_bytes[QUEUE_SIZE];
static size_t queue_start, queue_used;

static std::mutex session_lock;
static std::condition_variable line_queued, queue_drained, stop_changed;

// Counted go commands: read by the reader, begun and finished by the main
// thread. A stop applies to every go read before it (stop_through), the one
// under way and any still waiting in the queue; likewise ponderhit.
static int gos_read, gos_begun, gos_finished;
static int stop_through, ponderhit_through;
static search_kind current_kind;
static int input_ended, quit_requested;
// The flag the running search polls.
static std::atomic<int> stop_requested;

// The queue is a ring: a line may wrap from its end to its start.
static void copy_into_queue(size_t at, const void *data, size_t size) {
    for (size_t i = 0; i < size; ++i) queue_bytes[(at + i) % QUEUE_SIZE] = static_cast<const char *>(data)[i];
}

static void copy_from_queue(size_t at, void *data, size_t size) {
    for (size_t i = 0; i < size; ++i) static_cast<char *>(data)[i] = queue_bytes[(at + i) % QUEUE_SIZE];
}

// Under the lock: appends a line, waiting while the queue has no room.
static void push_line(std::unique_lock<std::mutex> &hold, const char *line) {
    uint32_t length = (uint32_t)strlen(line);
    queue_drained.wait(hold, [&] { return queue_used + 4 + length <= QUEUE_SIZE; });
    copy_into_queue(queue_start + queue_used, &length, 4);
    copy_into_queue(queue_start + queue_used + 4, line, length);
    queue_used += 4 + length;
    line_queued.notify_one();
}

// Under the lock: takes the oldest line into line.
static void pop_line(char *line) {
    uint32_t length;
    copy_from_queue(queue_start, &length, 4);
    copy_from_queue(queue_start + 4, line, length);
    line[length] = '\0';
    queue_start = (queue_start + 4 + length) % QUEUE_SIZE;
    queue_used -= 4 + length;
    queue_drained.notify_one();
}

static bool search_under_way() { return gos_begun > gos_finished; }

static void request_stop() {
    stop_requested.store(1, std::memory_order_relaxed);
    stop_changed.notify_all();
}

static void read_input() {
    static char line[UCI_LINE_SIZE];
    int too_long;
    while (read_uci_line(stdin, line, sizeof line, &too_long)) {
        // The log shows lines in the order they are carried out: a queued
        // line when the main thread runs it, the others here.
        if (too_long) {
            log_input(line);
            refuse_long_line();
            continue;
        }
        const char *cursor = line;
        word w;
        if (!next_word(&cursor, &w)) continue;
        std::unique_lock<std::mutex> hold(session_lock);
        if (word_is(w, "stop")) {
            log_input(line);
            stop_through = gos_read;
            if (search_under_way()) request_stop();
        } else if (word_is(w, "ponderhit")) {
            log_input(line);
            ponderhit_through = gos_read;
            if (search_under_way() && current_kind == PONDERS) request_stop();
        } else if (word_is(w, "isready") && gos_read > gos_finished) {
            hold.unlock();
            log_input(line);
            uci_write("readyok");  // at once, while a search runs or waits to
        } else if (word_is(w, "quit")) {
            // The search under way stops now, and so does any go still
            // waiting; each writes its bestmove before quit is reached.
            quit_requested = 1;
            request_stop();
            push_line(hold, line);
            return;
        } else {
            if (word_is(w, "go")) ++gos_read;
            push_line(hold, line);
        }
    }
    std::lock_guard<std::mutex> hold(session_lock);
    input_ended = 1;
    if (search_under_way() && current_kind != ENDS_BY_ITSELF) request_stop();
    line_queued.notify_one();
}

static const std::atomic<int> *search_starting(search_kind kind) {
    std::lock_guard<std::mutex> hold(session_lock);
    int go = ++gos_begun;
    current_kind = kind;
    bool stop = quit_requested || stop_through >= go || (kind != ENDS_BY_ITSELF && input_ended) ||
                (kind == PONDERS && ponderhit_through >= go);
    stop_requested.store(stop, std::memory_order_relaxed);
    return &stop_requested;
}

static void wait_for_stop() {
    std::unique_lock<std::mutex> hold(session_lock);
    stop_changed.wait(hold, [] { return stop_requested.load(std::memory_order_relaxed) != 0; });
}

static void search_finished() {
    std::lock_guard<std::mutex> hold(session_lock);
    ++gos_finished;
}

int run_uci_program() {
    search_hooks = uci_search_hooks{search_starting, wait_for_stop, search_finished};
    std::thread reader(read_input);
    static char line[UCI_LINE_SIZE];
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(session_lock);
            line_queued.wait(hold, [] { return input_ended || queue_used > 0; });
            if (queue_used == 0) break;  // the end of input
            pop_line(line);
        }
        log_input(line);
        if (!uci_command(line)) break;
    }
    reader.join();
    return 0;
}
