// Static exchange evaluation: what a capture (or any move) wins once both
// sides have made every capture on its target square that pays, cheapest
// attacker first, with the pieces behind each attacker joining in.
#include "strong_internal.h"

// The squares of a ray from sq up to and including its first occupied one.
// Queen directions 0 to 3 point toward lower squares, 4 to 7 toward higher.
static inline uint64_t ray_until_blocked(int dir, int sq, uint64_t occupied) {
    uint64_t ray = step_masks.ray[dir][sq], blockers = ray & occupied;
    if (blockers == 0) return ray;
    int nearest = dir < 4 ? highest_square(blockers) : lowest_square(blockers);
    return ray ^ step_masks.ray[dir][nearest];
}

static inline uint64_t diagonal_attacks(int sq, uint64_t occupied) {
    return ray_until_blocked(0, sq, occupied) | ray_until_blocked(2, sq, occupied) |
           ray_until_blocked(5, sq, occupied) | ray_until_blocked(7, sq, occupied);
}

static inline uint64_t straight_attacks(int sq, uint64_t occupied) {
    return ray_until_blocked(1, sq, occupied) | ray_until_blocked(3, sq, occupied) |
           ray_until_blocked(4, sq, occupied) | ray_until_blocked(6, sq, occupied);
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
