// The body shared by the fuzz targets, the corpus replay and the tests that
// run vorne in-process: the whole program on a byte string, from the state
// of a fresh process.
#pragma once

#include <cstddef>
#include <cstdint>

// The front end an input is meant for.
enum class front_end { console, xboard, uci };

// Search caps the fuzzers run under, so that their time goes into input
// handling, legality, take-backs and results rather than into searching.
// Depth 1 still runs the root, the check extension and the capture search,
// and keeps a 4 KB input of "bench" or "go" commands well inside the
// fuzzers' 10 s timeout under the sanitizers. A budget of 0 ms ends every
// longer search at its first clock poll (node 1024): the abort path runs, and
// it runs at the same node on every machine, so a crash replays exactly.
constexpr int FUZZ_DEPTH_CAP = 1;
constexpr int FUZZ_TIME_CAP_MS = 0;
// The strong search's table: 16 MB cleared for every input would take most
// of the time.
constexpr int FUZZ_TABLE_CAP_MB = 1;

// Puts every process-wide variable of the engine back to what a fresh
// process has (zero, or its initialiser), and lifts the search caps: each
// subsystem's own reset, kept beside the variables it resets.
void reset_engine_state();

// Sends standard output to /dev/null for the rest of the process.
void discard_output();

// Runs the program with data as its standard input under the fuzz caps.
// The xboard front end gets "xboard\n" before the data. The UCI front end's
// commands run one by one, without the reader thread: the searches end by
// their limits, "go infinite" included.
void run_program_on(front_end which, const uint8_t *data, size_t size);
