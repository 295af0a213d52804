// Fresh-state runs of the whole program on a byte string.
#include "harness.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/strong_eval.h"
#include "console/console.h"
#include "rules/rules.h"
#include "search/search.h"
#include "uci/uci.h"

void reset_engine_state() {
    reset_rules_state();
    reset_eval_state();
    reset_strong_eval_state();
    reset_search_state();
    reset_console_state();
    reset_uci_state();
}

void discard_output() {
    if (!freopen("/dev/null", "w", stdout)) abort();
}

void run_program_on(front_end which, const uint8_t *data, size_t size) {
    static const char XBOARD_PREFIX[] = "xboard\n";
    size_t prefix_size = which == front_end::xboard ? sizeof XBOARD_PREFIX - 1 : 0;
    size_t total = prefix_size + size;

    // A private copy: fmemopen wants a writable buffer, and a size of 0 is
    // not portable, so empty input reads from /dev/null instead.
    char *buffer = static_cast<char *>(malloc(total + 1));
    if (!buffer) abort();
    memcpy(buffer, XBOARD_PREFIX, prefix_size);
    if (size) memcpy(buffer + prefix_size, data, size);
    FILE *input = total ? fmemopen(buffer, total, "r") : fopen("/dev/null", "r");
    if (!input) abort();

    // Xboard mode ignores SIGINT for good; give the caller its handler back.
    struct sigaction saved_interrupt;
    sigaction(SIGINT, nullptr, &saved_interrupt);

    reset_engine_state();
    search_testing.depth_cap = FUZZ_DEPTH_CAP;
    search_testing.time_cap_ms = FUZZ_TIME_CAP_MS;
    search_testing.table_cap_mb = FUZZ_TABLE_CAP_MB;
    log_file_allowed = 0;
    input_stream = input;
    if (which == front_end::uci) {
        new_game();
        run_uci_stream(input);
    } else {
        run_console();
    }
    fflush(stdout);

    sigaction(SIGINT, &saved_interrupt, nullptr);
    input_stream = stdin;
    fclose(input);
    free(buffer);
}
