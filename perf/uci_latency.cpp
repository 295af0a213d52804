// How fast vorne-uci answers while it thinks, measured from the outside over
// pipes, as a GUI sees it.
//
//   uci_latency ENGINE [TRIES]              (default 100 tries)
//   uci_latency --flood MB ENGINE [TRIES]   (default 20 tries)
//
// ENGINE is the program, or a command with its arguments in one word
// ("node build/web/vorne-uci.js"). By default each try starts a search,
// waits for its first info line and a little more, sends isready, then stop,
// and times both answers; then, for a fresh engine each time, the end of
// input during a plain go, timed to the bestmove. With --flood each try sends
// MB megabytes of long position lines during go infinite, then stop, and
// times the bestmove; quit then ends the engine once those lines have run.
// Prints the median and the largest of each delay in milliseconds; exits 1
// if the engine fails to answer.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/engine_pipe.h"

using steady = std::chrono::steady_clock;

static const int ANSWER_MS = 60000;
static std::vector<std::string> command;

static double ms_between(steady::time_point from, steady::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads lines until one starts with prefix; the time it came, or fails.
static steady::time_point wait_for(engine_pipe &engine, const char *prefix, const char *what) {
    if (!engine.wait_for(prefix, ANSWER_MS)) {
        fprintf(stderr, "no '%s' from the engine (%s)\n", prefix, what);
        exit(1);
    }
    return steady::now();
}

static void send(engine_pipe &engine, const std::string &text) {
    if (!engine.send(text)) {
        fprintf(stderr, "cannot write to the engine\n");
        exit(1);
    }
}

static void summary(const char *name, std::vector<double> delays) {
    std::sort(delays.begin(), delays.end());
    size_t n = delays.size();
    double median = n % 2 ? delays[n / 2] : (delays[n / 2 - 1] + delays[n / 2]) / 2;
    printf("%-24s median %7.3f ms   largest %7.3f ms   (%zu tries)\n", name, median, delays.back(), n);
}

static void measure_answers(int tries) {
    engine_pipe engine(command);
    send(engine, "uci\n");
    wait_for(engine, "uciok", "after uci");
    std::vector<double> ready_delays, stop_delays, end_delays;
    for (int i = 0; i < tries; ++i) {
        send(engine, i % 2 ? "position startpos moves e2e4 e7e5\n" : "position startpos\n");
        send(engine, "go infinite\n");
        wait_for(engine, "info depth", "the search's first line");
        usleep(5000 + 1000 * (i % 20));  // into the search, a different depth each time
        auto asked = steady::now();
        send(engine, "isready\n");
        ready_delays.push_back(ms_between(asked, wait_for(engine, "readyok", "isready during a search")));
        asked = steady::now();
        send(engine, "stop\n");
        stop_delays.push_back(ms_between(asked, wait_for(engine, "bestmove", "stop during a search")));
    }
    send(engine, "quit\n");
    engine.wait_exit(ANSWER_MS);

    // Each from a fresh engine, whose input then ends: the bestmove, and the end.
    for (int i = 0; i < std::min(tries, 20); ++i) {
        engine_pipe fresh(command);
        send(fresh, "position startpos\ngo\n");
        wait_for(fresh, "info depth", "the search's first line");
        usleep(5000 + 1000 * i);
        auto ended = steady::now();
        fresh.close_input();
        end_delays.push_back(ms_between(ended, wait_for(fresh, "bestmove", "a plain go at the end of input")));
        if (fresh.wait_exit(ANSWER_MS) != 0) {
            fprintf(stderr, "the engine did not end after the end of input\n");
            exit(1);
        }
    }
    summary("isready -> readyok", ready_delays);
    summary("stop -> bestmove", stop_delays);
    summary("end of input -> bestmove", end_delays);
}

static void measure_flood(int megabytes, int tries) {
    // A position line of 200 kB: knights out and back, 40,000 plies.
    std::string line = "position startpos moves";
    while (line.size() < 200000) line += " g1f3 g8f6 f3g1 f6g8";
    line += "\n";
    size_t lines = ((size_t)megabytes * 1000000 + line.size() - 1) / line.size();
    std::string flood;
    for (size_t i = 0; i < lines; ++i) flood += line;

    std::vector<double> stop_delays, drain_ms;
    long peak_kb = 0, after_kb = 0;
    for (int i = 0; i < tries; ++i) {
        engine_pipe engine(command);
        send(engine, "go infinite\n");
        wait_for(engine, "info depth", "the search's first line");
        send(engine, flood);
        usleep(20000);  // the reader takes in the last lines
        auto asked = steady::now();
        send(engine, "stop\n");
        stop_delays.push_back(ms_between(asked, wait_for(engine, "bestmove", "stop behind the flood")));
        send(engine, "isready\n");
        auto drained = wait_for(engine, "readyok", "isready once the flood has run");
        drain_ms.push_back(ms_between(asked, drained));
        peak_kb = std::max(peak_kb, engine.peak_memory_kb());
        after_kb = std::max(after_kb, engine.memory_kb());
        send(engine, "quit\n");
        if (engine.wait_exit(ANSWER_MS) != 0) {
            fprintf(stderr, "the engine did not end after quit\n");
            exit(1);
        }
    }
    printf("%zu waiting lines of %zu bytes (%.1f MB) during go infinite:\n", lines, line.size(),
           (double)flood.size() / 1e6);
    summary("stop -> bestmove", stop_delays);
    summary("stop -> all lines run", drain_ms);
    if (peak_kb > 0)
        printf("engine's memory: %ld kB at the peak, %ld kB once the lines had run (largest of the tries)\n", peak_kb,
               after_kb);
}

int main(int argc, char **argv) {
    int flood_mb = 0, arg = 1;
    if (argc > 2 && strcmp(argv[1], "--flood") == 0) {
        flood_mb = atoi(argv[2]);
        arg = 3;
    }
    if (arg >= argc || flood_mb < 0) {
        fprintf(stderr, "usage: %s [--flood MB] ENGINE [TRIES]\n", argv[0]);
        return 2;
    }
    std::istringstream words(argv[arg]);
    for (std::string word; words >> word;) command.push_back(word);
    int tries = arg + 1 < argc ? atoi(argv[arg + 1]) : flood_mb ? 20 : 100;
    if (tries < 1) tries = 1;
    if (flood_mb)
        measure_flood(flood_mb, tries);
    else
        measure_answers(tries);
    return 0;
}
