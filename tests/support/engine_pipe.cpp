/*
 * Starts a child process with its standard input and output on two pipes and exchanges lines with
 * it. The constructors all end in start(), which forks and keeps the parent's two pipe ends in to_
 * and from_. Bytes read collect in pending_, from which next_line() cuts one line at a time;
 * wait_for() repeats it under one shared deadline. wait_exit() reaps the child and sets pid_ to
 * -1, so the destructor neither kills nor waits for that process again.
 */
#include "engine_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

using steady = std::chrono::steady_clock;

engine_pipe::engine_pipe(const std::string &path) {
    std::vector<std::string> command{path};
    start(&command, nullptr);
}

engine_pipe::engine_pipe(const std::vector<std::string> &command) { start(&command, nullptr); }

engine_pipe::engine_pipe(int (*body)()) { start(nullptr, body); }

void engine_pipe::start(const std::vector<std::string> *command, int (*body)()) {
    signal(SIGPIPE, SIG_IGN);  // a dead engine shows as a failed write
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        perror("pipe");
        abort();
    }
    fflush(nullptr);  // the child must not write our buffered output again
    pid_ = fork();
    if (pid_ < 0) {
        perror("fork");
        abort();
    }
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        // The child must drop its copy of the writing end, or it would never see the end of its
        // own input.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (command) {
            std::vector<char *> argv;
            for (const std::string &word : *command) argv.push_back(const_cast<char *>(word.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            perror(argv[0]);
            _exit(127);
        }
        int status = body();
        fflush(nullptr);
        _exit(status);  // no exit handlers of the test program
    }
    close(in[0]);
    // With this copy open, read() would not report the end of output after the child dies.
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    // A program started later must not inherit these: its copy of to_ would keep this engine's
    // input open after close_input().
    fcntl(to_, F_SETFD, FD_CLOEXEC);
    fcntl(from_, F_SETFD, FD_CLOEXEC);
}

engine_pipe::~engine_pipe() {
    close_input();
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool engine_pipe::send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of a long text; the loop goes on from there.
        ssize_t wrote = write(to_, text.data() + done, text.size() - done);
        if (wrote <= 0) return false;
        done += (size_t)wrote;
    }
    return true;
}

void engine_pipe::close_input() {
    if (to_ >= 0) close(to_);
    to_ = -1;
}

bool engine_pipe::next_line(std::string *line, int timeout_ms) {
    auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // One read can bring several lines: "a\nb\nc" gives "a", then "b", and "c" waits for its
        // line end. Looking here before the clock hands out lines already read even with a timeout
        // of 0.
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            *line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) return false;
        pollfd fd{from_, POLLIN, 0};
        if (poll(&fd, 1, (int)left) <= 0) continue;
        char buffer[65536];
        ssize_t got = read(from_, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending_.append(buffer, (size_t)got);
    }
}

bool engine_pipe::wait_for(const std::string &prefix, int timeout_ms, std::string *line, std::string *skipped) {
    auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    std::string got;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (!next_line(&got, left > 0 ? (int)left : 0)) return false;
        if (got.compare(0, prefix.size(), prefix) == 0) break;
        if (skipped) *skipped += got + "\n";
    }
    if (line) *line = got;
    return true;
}

int engine_pipe::wait_exit(int timeout_ms) {
    auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (steady::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        usleep(1000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The colon must follow at once, so a field never matches a longer name. In "VmRSS:  5124 kB" atol
// skips the blanks and stops after 5124. Once pid_ is -1 no such file opens, and the result is -1.
long engine_pipe::status_kb(const char *field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    size_t length = strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

long engine_pipe::peak_memory_kb() const { return status_kb("VmHWM"); }

long engine_pipe::memory_kb() const { return status_kb("VmRSS"); }
