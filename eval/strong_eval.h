// The strong search's evaluation: middle-game and end-game terms blended by
// the game phase. Every term is a weight times a count (white's minus
// black's), so that a tuner can read the counts of a position (its trace)
// and fit the weights to the results of games. The weights sit in one
// table, strong_weights.cpp, in blocks named here.
#pragma once

#include <array>

// ---- Constants -------------------------------------------------------------

// The phase: knights and bishops count 1, rooks 2, queens 4; all of them
// on the board (24) is the middle game, none the end game.
constexpr int PHASE_MAX = 24;
// Scores stay well inside the mate scores (+-10000).
constexpr int STRONG_EVAL_LIMIT = 8000;

// Sizes of the indexed blocks.
constexpr int KNIGHT_MOBILITY_COUNT = 9;   // squares reached, 0 .. 8
constexpr int BISHOP_MOBILITY_COUNT = 14;  // 0 .. 13
constexpr int ROOK_MOBILITY_COUNT = 15;    // 0 .. 14
constexpr int QUEEN_MOBILITY_COUNT = 28;   // 0 .. 27
constexpr int KING_ATTACKER_COUNT = 8;     // pieces attacking the king's zone, 0 .. 7 or more

// The first index of each block of weights. [rank] counts from the own side,
// 0 = the first rank; [square] is as White sees the board, a8 = 0, and a
// black piece on square s reads entry s ^ 56.
enum strong_weight_index {
    W_MATERIAL = 0,                                          // [piece] pawn .. queen
    W_PIECE_SQUARE = W_MATERIAL + 5,                         // [piece][square], pawn .. king
    W_KNIGHT_MOBILITY = W_PIECE_SQUARE + 6 * 64,             // [squares reached]
    W_BISHOP_MOBILITY = W_KNIGHT_MOBILITY + KNIGHT_MOBILITY_COUNT,
    W_ROOK_MOBILITY = W_BISHOP_MOBILITY + BISHOP_MOBILITY_COUNT,
    W_QUEEN_MOBILITY = W_ROOK_MOBILITY + ROOK_MOBILITY_COUNT,
    W_BISHOP_PAIR = W_QUEEN_MOBILITY + QUEEN_MOBILITY_COUNT,  // two bishops or more
    W_MINORS_FOR_ROOK,     // two minor pieces more and a rook less
    W_QUEEN_FOR_ROOKS,     // a queen more and two rooks less
    W_KNIGHT_PAWNS,        // per knight, per own pawn beyond five
    W_ROOK_PAWNS,          // per rook, per own pawn beyond five
    W_DOUBLED_PAWN,        // an own pawn behind it on its file
    W_ISOLATED_PAWN,       // no own pawn on the files beside
    W_BACKWARD_PAWN,       // none beside level or behind, its stop square held by an enemy pawn
    W_CONNECTED_PAWN,      // [rank]: defended by a pawn, or one beside it
    W_PASSED_PAWN = W_CONNECTED_PAWN + 8,      // [rank]: no enemy pawn ahead on its file or beside
    W_PASSED_FREE = W_PASSED_PAWN + 8,         // [rank]: passed, and nothing ahead of it
    W_PASSED_OWN_KING = W_PASSED_FREE + 8,     // [rank]: per square from the own king to its stop square
    W_PASSED_ENEMY_KING = W_PASSED_OWN_KING + 8,  // [rank]: the same for the enemy king
    W_ROOK_OPEN_FILE = W_PASSED_ENEMY_KING + 8,   // no pawn on its file
    W_ROOK_HALF_OPEN_FILE,                        // enemy pawns only
    W_KING_ZONE_ATTACK,                           // [piece] knight .. queen: per square of the zone attacked
    W_KING_ATTACKERS = W_KING_ZONE_ATTACK + 4,    // [pieces attacking the zone]
    W_KING_SHELTER = W_KING_ATTACKERS + KING_ATTACKER_COUNT,  // [ranks to the nearest own pawn ahead, 7: none]
    W_KING_STORM = W_KING_SHELTER + 8,            // [ranks to the nearest enemy pawn ahead, 7: none]
    W_PAWN_THREAT = W_KING_STORM + 8,             // a piece of the opponent attacked by an own pawn
    W_TEMPO,                                      // the side to move
    W_COUNT
};

// ---- Types -----------------------------------------------------------------

// A middle-game and an end-game value.
struct score_pair {
    int mg, eg;
};

// The counts behind a score: for each weight, White's count minus Black's,
// and the phase that blends them.
struct eval_trace {
    int count[W_COUNT];
    int phase;
};

// ---- State -----------------------------------------------------------------

extern const std::array<score_pair, W_COUNT> strong_weights;

// ---- Functions -------------------------------------------------------------

// Score of the position on the board from the side to move's point of view.
int strong_evaluate();
// The same score, and the counts behind it (White's point of view) into trace.
int strong_evaluate_traced(eval_trace &trace);
// Empties the pawn and material caches, as at program start (no score
// depends on what they hold).
void reset_strong_eval_state();
