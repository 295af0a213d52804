// The position's Zobrist key: the random keys of its parts, and the key
// counted from scratch (make_move keeps it by XOR-ing in what changes).
#include "rules_internal.h"

static uint64_t next_random(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Made when the program starts, not at compile time: random numbers do not
// compress, and as data they would make the WebAssembly engine that a page
// downloads about a fifth larger.
__attribute__((noinline)) zobrist_table make_zobrist_table() {
    zobrist_table table{};
    uint64_t state = 0x564F524E45ULL;
    for (auto &color : table.piece)
        for (auto &piece : color)
            for (uint64_t &key : piece) key = next_random(state);
    table.side = next_random(state);
    for (uint64_t &key : table.castle) key = next_random(state);
    for (uint64_t &key : table.en_passant) key = next_random(state);
    return table;
}

const zobrist_table zobrist = make_zobrist_table();

uint64_t compute_position_key() {
    uint64_t key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (square_color[sq] != EMPTY) key ^= zobrist.piece[square_color[sq]][square_piece[sq]][sq];
    if (side_to_move == BLACK) key ^= zobrist.side;
    key ^= zobrist.castle[castle_rights];
    if (en_passant_square != -1) key ^= zobrist.en_passant[en_passant_square];
    return key;
}
