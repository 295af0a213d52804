// Static exchange evaluation: what a capture (or any move) wins once both
// sides have made every capture on its target square that pays, cheapest
// attacker first, with the pieces behind each attacker joining in.
#include "strong_internal.h"

uint64_t squares_attacked_by(int side) {
    uint64_t occupied = color_squares[WHITE] | color_squares[BLACK], own = color_squares[side];
    uint64_t pawns = own & piece_squares[PAWN];
    uint64_t attacked = pawn_attack_squares(side, pawns);
    for (uint64_t knights = own & piece_squares[KNIGHT]; knights; knights &= knights - 1)
        attacked |= step_masks.knight[lowest_square(knights)];
    for (uint64_t kings = own & piece_squares[KING]; kings; kings &= kings - 1)
        attacked |= step_masks.king[lowest_square(kings)];
    for (uint64_t sliders = own & (piece_squares[BISHOP] | piece_squares[QUEEN]); sliders; sliders &= sliders - 1)
        attacked |= diagonal_attacks(lowest_square(sliders), occupied);
    for (uint64_t sliders = own & (piece_squares[ROOK] | piece_squares[QUEEN]); sliders; sliders &= sliders - 1)
        attacked |= straight_attacks(lowest_square(sliders), occupied);
    return attacked;
}

bool see_at_least(int move, int threshold) {
    int from = move_from(move), to = move_to(move), bits = move_bits(move);
    if (bits & MF_CASTLE) return threshold <= 0;

    // 1. What the move itself wins, and what it then puts at stake: swap is
    // what the side about to capture must win back for the exchange to reach
    // the threshold.
    int gain = (bits & MF_EN_PASSANT) ? SEE_VALUE[PAWN] : square_color[to] != EMPTY ? SEE_VALUE[square_piece[to]] : 0;
    int at_stake = SEE_VALUE[square_piece[from]];
    if (bits & MF_PROMOTION) {
        gain += SEE_VALUE[move_promote(move)] - SEE_VALUE[PAWN];
        at_stake = SEE_VALUE[move_promote(move)];
    }
    int swap = gain - threshold;
    if (swap < 0) return false;
    swap = at_stake - swap;
    if (swap <= 0) return true;

    // 2. Every attacker of the target square, on the board's masks.
    const uint64_t *by_color = color_squares, *by_piece = piece_squares;
    uint64_t occupied = (by_color[WHITE] | by_color[BLACK]) ^ ((uint64_t)1 << from);
    if (bits & MF_EN_PASSANT) occupied ^= (uint64_t)1 << (side_to_move == WHITE ? to + 8 : to - 8);
    occupied |= (uint64_t)1 << to;
    uint64_t diagonal = by_piece[BISHOP] | by_piece[QUEEN], straight = by_piece[ROOK] | by_piece[QUEEN];
    uint64_t attackers = (step_masks.pawn[BLACK][to] & by_piece[PAWN] & by_color[WHITE]) |
                         (step_masks.pawn[WHITE][to] & by_piece[PAWN] & by_color[BLACK]) |
                         (step_masks.knight[to] & by_piece[KNIGHT]) | (step_masks.king[to] & by_piece[KING]) |
                         (diagonal_attacks(to, occupied) & diagonal) | (straight_attacks(to, occupied) & straight);

    // 3. The sides take turns capturing with their cheapest attacker; res is
    // 1 while the move's side comes out ahead.
    int side = side_to_move, res = 1;
    for (;;) {
        side ^= 1;
        attackers &= occupied;
        uint64_t own = attackers & by_color[side];
        if (own == 0) break;
        res ^= 1;
        int piece = PAWN;
        while ((own & by_piece[piece]) == 0) ++piece;
        // A king may capture only where no attacker is left.
        if (piece == KING) return (attackers & by_color[side ^ 1]) ? res ^ 1 : res;
        swap = SEE_VALUE[piece] - swap;
        if (swap < res) break;
        occupied ^= (uint64_t)1 << lowest_square(own & by_piece[piece]);
        // The pieces behind the one that captured join in.
        if (piece == PAWN || piece == BISHOP || piece == QUEEN) attackers |= diagonal_attacks(to, occupied) & diagonal;
        if (piece == ROOK || piece == QUEEN) attackers |= straight_attacks(to, occupied) & straight;
    }
    return res != 0;
}
