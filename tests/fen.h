// Test-only helpers: set a position from FEN, perft, and a position snapshot.
#pragma once

#include <cstdint>
#include <string>

// Puts the FEN position on the board with an empty history, search_ply 0 and
// ply 0's move list generated. Returns false on malformed FEN.
bool load_fen(const std::string &fen);

// Leaf count of the legal move tree to `depth`.
uint64_t perft(int depth);

// Everything make/unmake may touch, for before/after comparisons.
struct position_snapshot {
    int color[64], piece[64];
    int side_to_move, other_side, castle_rights, en_passant_square, halfmove_clock;
    int search_ply, game_ply;
    bool operator==(const position_snapshot &other) const;
};
position_snapshot take_snapshot();

// Plays space-separated coordinate moves from the current position (as the
// console does, regenerating after each); false if one is illegal.
bool play_moves(const std::string &moves);

// Square number of coordinate text such as "e4".
int square_of(const char *name);
