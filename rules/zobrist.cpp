// The position's Zobrist key: the random keys of its parts, and the key
// counted from scratch (make_move keeps it by XOR-ing in what changes).
#include "rules_internal.h"

constexpr zobrist_table zobrist = make_zobrist_table();

uint64_t compute_position_key() {
    uint64_t key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (square_color[sq] != EMPTY) key ^= zobrist.piece[square_color[sq]][square_piece[sq]][sq];
    if (side_to_move == BLACK) key ^= zobrist.side;
    key ^= zobrist.castle[castle_rights];
    if (en_passant_square != -1) key ^= zobrist.en_passant[en_passant_square];
    return key;
}
