// The transposition table: what earlier visits of a position found, by its
// Zobrist key. One entry per slot; a slot is replaced unless it holds a
// deeper result of this same search for another position.
#include <cstdlib>
#include <cstring>

#include "strong_internal.h"

// How much deeper an entry of the current search must be to stay.
static const int KEEP_DEPTH_MARGIN = 3;

int table_resize(transposition_table &table, int megabytes) {
    uint64_t count = 1;
    while (count * 2 * sizeof(tt_entry) <= (uint64_t)megabytes << 20) count *= 2;
    tt_entry *entries = static_cast<tt_entry *>(calloc(count, sizeof(tt_entry)));
    if (!entries) return 0;
    free(table.entries);
    table.entries = entries;
    table.mask = count - 1;
    table.megabytes = megabytes;
    table.age = 0;
    return 1;
}

void table_clear(transposition_table &table) {
    if (table.entries) memset(table.entries, 0, (table.mask + 1) * sizeof(tt_entry));
    table.age = 0;
}

void table_free(transposition_table &table) {
    free(table.entries);
    table = transposition_table{};
}

static inline uint32_t check_of(uint64_t key) { return (uint32_t)(key >> 32); }

const tt_entry *table_probe(const transposition_table *table, uint64_t key) {
    if (!table || !table->entries) return nullptr;
    const tt_entry *entry = &table->entries[key & table->mask];
    return entry->check == check_of(key) && (entry->bound_and_age & 3) != BOUND_NONE ? entry : nullptr;
}

// Mate scores are stored as distances from the node, not from the root.
static int score_to_table(int score, int ply) {
    if (score > MATE_THRESHOLD) return score + ply;
    if (score < -MATE_THRESHOLD) return score - ply;
    return score;
}

int score_from_table(int score, int ply) {
    if (score > MATE_THRESHOLD) return score - ply;
    if (score < -MATE_THRESHOLD) return score + ply;
    return score;
}

void table_store(transposition_table *table, uint64_t key, int move, int score, int static_eval, int depth,
                 int bound, int ply) {
    if (!table || !table->entries) return;
    tt_entry *entry = &table->entries[key & table->mask];
    bool same = entry->check == check_of(key);
    bool current = (entry->bound_and_age >> 2) == (table->age & 63);
    if (!same && current && entry->depth > depth + KEEP_DEPTH_MARGIN && bound != BOUND_EXACT) return;
    if (same && move == 0) move = entry->move;  // keep the old best move
    entry->check = check_of(key);
    entry->move = move;
    entry->score = (int16_t)score_to_table(score, ply);
    entry->static_eval = (int16_t)static_eval;
    entry->depth = (uint8_t)(depth < 0 ? 0 : depth);
    entry->bound_and_age = (uint8_t)(bound | (table->age & 63) << 2);
}
