// Which moves give check, told without playing them: a piece that lands on a
// square from which it attacks the enemy king, or one that leaves the line
// between the king and a slider of its own side.
#include "strong_internal.h"

void find_check_squares(check_squares &checks) {
    int us = side_to_move, them = us ^ 1;
    uint64_t enemy_king = color_squares[them] & piece_squares[KING];
    checks.discoverers = 0;
    if (enemy_king == 0) {
        checks.king = -1;
        for (uint64_t &squares : checks.from_piece) squares = 0;
        return;
    }
    int king = checks.king = lowest_square(enemy_king);
    uint64_t occupied = color_squares[WHITE] | color_squares[BLACK];
    uint64_t diagonal = diagonal_attacks(king, occupied), straight = straight_attacks(king, occupied);
    // Our pawn attacks the king from the squares an enemy pawn on the
    // king's square would capture on.
    checks.from_piece[PAWN] = step_masks.pawn[them][king];
    checks.from_piece[KNIGHT] = step_masks.knight[king];
    checks.from_piece[BISHOP] = diagonal;
    checks.from_piece[ROOK] = straight;
    checks.from_piece[QUEEN] = diagonal | straight;
    checks.from_piece[KING] = 0;
    // Our sliders that would see the king through one piece of ours.
    uint64_t own = color_squares[us];
    uint64_t diagonal_sliders = own & (piece_squares[BISHOP] | piece_squares[QUEEN]);
    uint64_t straight_sliders = own & (piece_squares[ROOK] | piece_squares[QUEEN]);
    uint64_t blockers = (diagonal | straight) & own;
    for (uint64_t b = blockers; b; b &= b - 1) {
        uint64_t without = occupied ^ (b & -b);
        if ((diagonal_attacks(king, without) & ~diagonal & diagonal_sliders) ||
            (straight_attacks(king, without) & ~straight & straight_sliders))
            checks.discoverers |= b & -b;
    }
}

// Whether three squares lie on one line (a rank, file or diagonal).
static bool in_line(int a, int b, int c) {
    int ra = row_of(a), ca = column_of(a), rb = row_of(b), cb = column_of(b), rc = row_of(c), cc = column_of(c);
    return (rb - ra) * (cc - ca) == (rc - ra) * (cb - ca);
}

bool gives_check(const check_squares &checks, int move) {
    if (checks.king == -1) return false;
    int bits = move_bits(move);
    if (bits & (MF_CASTLE | MF_EN_PASSANT | MF_PROMOTION)) {
        if (!make_move(move)) return false;
        bool check = side_in_check(side_to_move);
        unmake_move();
        return check;
    }
    int from = move_from(move), to = move_to(move);
    if (checks.from_piece[square_piece[from]] >> to & 1) return true;
    return (checks.discoverers >> from & 1) && !in_line(checks.king, from, to);
}
