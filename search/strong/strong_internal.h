// Shared between the strong search's own files only.
#pragma once

#include "strong.h"
#include "tuning.h"

// ---- Constants -------------------------------------------------------------

constexpr int INFINITE_SCORE = MATE_SCORE + 1;
constexpr int DRAW_SCORE = 0;
// Ordering scores: the table's move, good captures and promotions, the two
// killers, the counter move, then quiet moves by history, then bad captures.
constexpr int ORDER_TABLE_MOVE = 1 << 30;
constexpr int ORDER_GOOD_CAPTURE = 1 << 28;
constexpr int ORDER_KILLER_1 = 1 << 27;
constexpr int ORDER_KILLER_2 = ORDER_KILLER_1 - 1;
constexpr int ORDER_COUNTER = ORDER_KILLER_1 - 2;
constexpr int ORDER_BAD_CAPTURE = -(1 << 28);
// The static exchange values of the pieces; a king cannot be captured.
constexpr int SEE_VALUE[6] = {110, 310, 320, 630, 950, 20000};

// ---- Functions -------------------------------------------------------------

// The principal-variation search and the capture search (negamax.cpp).
int strong_negamax(strong_search &s, int alpha, int beta, int depth, int ply, bool cut_node);
int strong_quiescence(strong_search &s, int alpha, int beta, int ply);
// Counts a node and polls the limits every 1024 nodes (driver.cpp).
void strong_count_node(strong_search &s);

// The table (table.cpp): the entry for the key, if stored; storing one.
const tt_entry *table_probe(const transposition_table *table, uint64_t key);
void table_store(transposition_table *table, uint64_t key, int move, int score, int static_eval, int depth,
                 int bound, int ply);
// A stored score as seen from this ply, and back (mate distances).
int score_from_table(int score, int ply);

// Static exchange (see.cpp): whether the move wins at least threshold after
// the best sequence of captures on its target square.
bool see_at_least(int move, int threshold);
// Every square a piece of the side attacks, as the board stands.
uint64_t squares_attacked_by(int side);

// What it takes for a move of the side to move to give check (checks.cpp):
// [piece]: the squares from which such a piece attacks the enemy king, and
// the side's pieces that stand between the king and one of its own sliders.
struct check_squares {
    int king;  // the enemy king's square, -1 for none
    uint64_t from_piece[6];
    uint64_t discoverers;
};
void find_check_squares(check_squares &checks);
// Whether the move gives check, without playing it; a castling, en-passant
// or promoting move is played to see.
bool gives_check(const check_squares &checks, int move);

// Move ordering (ordering.cpp): scores ply's generated list; moves the best
// of entries first .. count - 1 to first; rewards a quiet move that cut and
// punishes the quiet moves tried before it.
void score_moves(strong_search &s, int ply, gen_entry *moves, int count);
void pick_move(gen_entry *moves, int first, int count);
// Sorts entries first .. count - 1 by score, best first, equal scores in
// their order; first > 0 (the entry before it is borrowed for the while).
void sort_moves(gen_entry *moves, int first, int count);
// The move loop's order: the table's move first, if it is in the list
// (nothing else scored before it is searched); then the rest by score, the
// best few picked one by one, the others sorted once. next_move hands out
// entry i (0, 1, ... in turn) and returns its move.
struct move_order {
    gen_entry *moves;
    int count;
    int table_move_first;  // 1 when entry 0 is the table's move
    int scored;            // whether the entries past the table move are scored
    uint64_t defended;     // the squares the opponent attacks, once known
    int defended_known;
};
// The squares the opponent of the side to move attacks, counted once per
// node when first asked.
uint64_t defended_squares(move_order &order);
void start_move_order(move_order &order, strong_search &s, int ply, int count, int table_move);
int next_move(move_order &order, strong_search &s, int ply, int i);
void reward_quiet(strong_search &s, int ply, int move, int depth, const int *tried, int tried_count);
// Whether a weakened level overlooks this reply of the opponent in this
// position (levels.cpp): the same answer every time in one game.
bool level_forgets(const strong_search &s, int move);
// The root move a weakened level plays, chosen among the lines found
// (levels.cpp); a mating move found before any search, 0 for none.
int level_choose_move(strong_search &s);
int level_mating_move(const strong_search &s);

// Whether a move captures or promotes.
static inline bool is_tactical(int move) { return (move_bits(move) & (MF_CAPTURE | MF_PROMOTION)) != 0; }
