// Every variable of the UCI front end, and the reset that puts them back to
// their state at program start.
#include <chrono>
#include <cstring>

#include "uci_internal.h"

int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
search_choice chosen_search = SEARCH_STRONG;
strong_search uci_strong_search;
transposition_table uci_table;
int hash_mb = DEFAULT_HASH_MB;
int ponder_offered, show_wdl;
int limit_strength, uci_elo = DEFAULT_LEVEL_ELO, level_seed, level_seeded;
// Games seeded from the clock so far: two engines started together still
// differ in the first.
static uint64_t fresh_seeds;
int uci_debug;
char log_path[LOG_PATH_SIZE];
FILE *log_file;
int log_file_allowed = 1;
uci_search_hooks search_hooks;
void (*line_written_hook)(const char *line);
int reported_depth, reported_line_move, reported_ponder_move;
char stream_line[UCI_LINE_SIZE];

void reset_uci_state() {
    move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    chosen_search = SEARCH_STRONG;
    table_free(uci_table);
    memset(&uci_strong_search, 0, sizeof uci_strong_search);
    hash_mb = DEFAULT_HASH_MB;
    ponder_offered = show_wdl = 0;
    limit_strength = level_seed = level_seeded = 0;
    fresh_seeds = 0;
    uci_elo = DEFAULT_LEVEL_ELO;
    uci_debug = 0;
    memset(log_path, 0, sizeof log_path);
    open_log();  // closes any log
    log_file_allowed = 1;
    line_written_hook = nullptr;
    search_hooks = uci_search_hooks{};
    reported_depth = reported_line_move = reported_ponder_move = 0;
    memset(stream_line, 0, sizeof stream_line);
    reset_session_state();
}

int table_megabytes(int megabytes) {
    return megabytes < search_testing.table_cap_mb ? megabytes : search_testing.table_cap_mb;
}

int ensure_table() {
    if (!uci_table.entries || uci_table.megabytes != table_megabytes(hash_mb)) {
        if (!table_resize(uci_table, table_megabytes(hash_mb))) return 0;
    }
    uci_strong_search.table = &uci_table;
    return 1;
}

void seed_level() {
    uint64_t seed = (uint64_t)level_seed;
    if (seed == 0) {
        // The clock's nanoseconds, the count, and where the stack lies.
        seed = (uint64_t)std::chrono::high_resolution_clock::now().time_since_epoch().count() ^ (++fresh_seeds << 48);
        seed ^= (uint64_t)(uintptr_t)&seed;
    }
    strong_seed_level(uci_strong_search, seed);
    level_seeded = 1;
}
