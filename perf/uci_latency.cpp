// How fast vorne-uci answers while it thinks: the delay from "isready" to
// "readyok" and from "stop" to "bestmove" during "go infinite", measured from
// the outside over pipes, as a GUI sees it.
//
//   uci_latency ENGINE [TRIES]     (default 100 tries)
//
// Each try starts a search, waits for its first info line and a little more,
// sends isready, then stop, and times both answers. Prints the median and the
// largest of each in milliseconds; exits 1 if the engine fails to answer.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using steady = std::chrono::steady_clock;

static int to_engine = -1, from_engine = -1;
static pid_t engine_pid = -1;
static std::string pending;  // bytes read but not yet taken as lines

static void start_engine(const char *path) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        perror("pipe");
        exit(2);
    }
    engine_pid = fork();
    if (engine_pid < 0) {
        perror("fork");
        exit(2);
    }
    if (engine_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(path, path, (char *)nullptr);
        perror(path);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_engine = in[1];
    from_engine = out[0];
}

static void send(const std::string &line) {
    std::string text = line + "\n";
    if (write(to_engine, text.data(), text.size()) != (ssize_t)text.size()) {
        fprintf(stderr, "cannot write to the engine\n");
        exit(1);
    }
}

// The next whole line, waiting at most timeout_ms; false when none came.
static bool next_line(std::string *line, int timeout_ms) {
    auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            *line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) return false;
        pollfd fd{from_engine, POLLIN, 0};
        if (poll(&fd, 1, left) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(from_engine, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending.append(buffer, (size_t)got);
    }
}

// Reads lines until one starts with prefix; the time it came, or fails.
static steady::time_point wait_for(const std::string &prefix, const char *what) {
    std::string line;
    while (next_line(&line, 10000))
        if (line.compare(0, prefix.size(), prefix) == 0) return steady::now();
    fprintf(stderr, "no '%s' from the engine (%s)\n", prefix.c_str(), what);
    kill(engine_pid, SIGKILL);
    exit(1);
}

static double ms_between(steady::time_point from, steady::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

static void summary(const char *name, std::vector<double> delays) {
    std::sort(delays.begin(), delays.end());
    size_t n = delays.size();
    double median = n % 2 ? delays[n / 2] : (delays[n / 2 - 1] + delays[n / 2]) / 2;
    printf("%-22s median %7.3f ms   largest %7.3f ms   (%zu tries)\n", name, median, delays.back(), n);
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s ENGINE [TRIES]\n", argv[0]);
        return 2;
    }
    int tries = argc > 2 ? atoi(argv[2]) : 100;
    if (tries < 1) tries = 1;
    signal(SIGPIPE, SIG_IGN);
    start_engine(argv[1]);
    send("uci");
    wait_for("uciok", "after uci");

    std::vector<double> ready_delays, stop_delays;
    for (int i = 0; i < tries; ++i) {
        send(i % 2 ? "position startpos moves e2e4 e7e5" : "position startpos");
        send("go infinite");
        wait_for("info depth", "the search's first line");
        usleep(5000 + 1000 * (i % 20));  // into the search, a different depth each time
        auto asked = steady::now();
        send("isready");
        ready_delays.push_back(ms_between(asked, wait_for("readyok", "isready during a search")));
        asked = steady::now();
        send("stop");
        stop_delays.push_back(ms_between(asked, wait_for("bestmove", "stop during a search")));
    }
    send("quit");
    int status = 0;
    waitpid(engine_pid, &status, 0);

    summary("isready -> readyok", ready_delays);
    summary("stop -> bestmove", stop_delays);
    return 0;
}
