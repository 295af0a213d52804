// Test-only helpers: positions from FEN without the legality checks of the
// game API, perft, a position snapshot, and the files the tests share.
#pragma once

#include <cstdint>
#include <string>

// The starting position, as FEN.
extern const char *const START_FEN;

// Puts the FEN position on the board as the game API does (empty history,
// the game's list made), but also positions a game cannot reach: no king, a
// stray en-passant square. false on malformed FEN.
bool load_fen(const std::string &fen);

// Leaf count of the legal move tree to `depth`.
uint64_t perft(int depth);

// Everything make/unmake may touch, for before/after comparisons.
struct position_snapshot {
    int color[64], piece[64];
    int side_to_move, other_side, castle_rights, en_passant_square, halfmove_clock;
    int game_ply;
    bool operator==(const position_snapshot &other) const;
};
position_snapshot take_snapshot();

// Plays one move typed at the console (its promotion letters N, B, R), as
// the console does: 1, or 0 with nothing changed.
int type_move(const char *text);
// Plays space-separated moves typed at the console; false if one is illegal.
bool play_moves(const std::string &moves);

// The board as a FEN placement field, for readable comparisons.
std::string placement();

// Square number of coordinate text such as "e4", and back.
int square_of(const char *name);
std::string square_text(int sq);

// The benchmark's node count, from the transcript of "bench" that shows it.
long long bench_node_count();
