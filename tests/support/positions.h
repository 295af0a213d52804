// Positions for the tests: set-ups from FEN without the legality checks of
// the game API, moves typed as at the console, snapshots of everything a
// move may change, and the board and squares as text.
#pragma once

#include <string>
#include <vector>

#include "rules/rules.h"

// The starting position, as FEN.
extern const char *const START_FEN;

// Puts the FEN position on the board as the game API does (empty history,
// the game's list made), but also positions a game cannot reach: no king, a
// stray en-passant square. false on malformed FEN.
bool load_fen(const std::string &fen);

// Everything make/unmake may touch, for before/after comparisons.
struct position_snapshot {
    int color[64], piece[64];
    int side_to_move, other_side, castle_rights, en_passant_square, halfmove_clock;
    int game_ply;
    // What the board changes keep.
    uint64_t color_squares[2], piece_squares[6], position_key;
    int placed_value[2], piece_material[2];
    bool operator==(const position_snapshot &other) const;
};
position_snapshot take_snapshot();

// The game as the front ends see it: the position, the history's used
// entries and the game's list, byte for byte.
struct game_snapshot {
    position_snapshot position;
    std::vector<undo_entry> history;
    std::vector<gen_entry> list;

    static game_snapshot now();
    bool operator==(const game_snapshot &other) const;
};

// Plays one move typed at the console (its promotion letters N, B, R), as
// the console does: 1, or 0 with nothing changed.
int type_move(const char *text);
// Plays space-separated moves typed at the console; false if one is illegal.
bool play_moves(const std::string &moves);

// The knights out and back from the start, four plies that bring the
// position back: a game that goes on until a draw or a limit ends it.
extern const char *const KNIGHTS_DANCE[4];

// The board as a FEN placement field, for readable comparisons.
std::string placement();

// Square number of coordinate text such as "e4", and back.
int square_of(const char *name);
std::string square_text(int sq);
