// Fresh-state runs of the whole program on a byte string.
#include "harness.h"

#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/console.h"
#include "frontend/frontend.h"
#include "rules/rules.h"
#include "search/search.h"
#include "search/search_internal.h"

void reset_engine_state() {
    // rules/: the position, the move lists and the game history.
    memset(square_color, 0, sizeof square_color);
    memset(square_piece, 0, sizeof square_piece);
    side_to_move = other_side = 0;
    castle_rights = en_passant_square = halfmove_clock = 0;
    search_ply = game_ply = 0;
    memset(move_stack, 0, sizeof move_stack);
    memset(move_list_start, 0, sizeof move_list_start);
    memset(history_score, 0, sizeof history_score);
    memset(game_history, 0, sizeof game_history);

    // search/: tables, clock and limits. The caps have INT_MAX initialisers.
    node_count = 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(pv_len, 0, sizeof pv_len);
    on_pv_path = search_aborted = 0;
    search_deadline_ms = search_start_ms = 0;
    clock_has_ms = 0;
    time_budget_ms = depth_limit = 0;
    search_depth_cap = INT_MAX;
    search_time_cap_ms = INT_MAX;
    memset(&search_resume_point, 0, sizeof search_resume_point);

    // frontend/: the console's engine side and the input stream.
    console_engine_side = 0;
    input_stream = stdin;

    // Not reachable from here, and all rewritten before they are read:
    // movegen.cpp's overflow flag (cleared by each generation), evaluate.cpp's
    // scratch tables (refilled by each call), xboard.cpp's engine side and
    // post mode (set on entry to xboard mode), move_to_text's buffer.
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
    search_depth_cap = FUZZ_DEPTH_CAP;
    search_time_cap_ms = FUZZ_TIME_CAP_MS;
    input_stream = input;
    run_console();
    fflush(stdout);

    sigaction(SIGINT, &saved_interrupt, nullptr);
    input_stream = stdin;
    fclose(input);
    free(buffer);
}
