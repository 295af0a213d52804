// An engine driven through pipes as a GUI drives it: a program started with
// its standard input and output on pipes, or a function run in a child
// process the same way. Lines go in whole; lines come out with a timeout.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class engine_pipe {
  public:
    // Starts the program at path, with no arguments / a command with its
    // arguments (the program is looked up on PATH).
    explicit engine_pipe(const std::string &path);
    explicit engine_pipe(const std::vector<std::string> &command);
    // Runs body() in a child process whose standard input and output are the
    // pipes; its return value is the child's exit status.
    explicit engine_pipe(int (*body)());
    ~engine_pipe();
    engine_pipe(const engine_pipe &) = delete;
    engine_pipe &operator=(const engine_pipe &) = delete;

    // Writes text as it is (add the line ends); false when the engine is gone.
    bool send(const std::string &text);
    // Closes the engine's input: the end of input.
    void close_input();
    // The next whole line within timeout_ms (without its end): false if none.
    bool next_line(std::string *line, int timeout_ms);
    // Reads lines until one starts with prefix, within timeout_ms in all;
    // false if none did. The lines before it are kept in *skipped if given.
    bool wait_for(const std::string &prefix, int timeout_ms, std::string *line = nullptr,
                  std::string *skipped = nullptr);
    // Waits up to timeout_ms for the engine to end: its exit status, or -1
    // when it is still running (it is then killed) or died of a signal.
    int wait_exit(int timeout_ms);
    // Peak / present resident memory of the running engine in kB (VmHWM,
    // VmRSS), or -1.
    long peak_memory_kb() const;
    long memory_kb() const;

  private:
    long status_kb(const char *field) const;
    void start(const std::vector<std::string> *command, int (*body)());
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string pending_;
};
