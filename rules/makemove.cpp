// Making and taking back moves, legality, attack and check tests.
#include <cassert>

#include "rules.h"

// The castling rule of a castling move, by the king's target square.
static const castle_rule &castle_rule_for(int king_to) {
    for (const castle_rule &rule : castle_rules)
        if (rule.king_to == king_to) return rule;
    assert(!"castling move with a target no king can castle to");
    return castle_rules[0];
}

static void clear_square(int sq) {
    square_color[sq] = EMPTY;
    square_piece[sq] = EMPTY;
}

// Plays move for the side to move. Returns 1 when legal (the move is then on
// the board and in the history), 0 when illegal (nothing has changed).
int make_move(int move) {
    int from = move_from(move), to = move_to(move), bits = move_bits(move);

    uint64_t key = position_key;
    // 1. Castling: not out of check, through empty and unattacked squares.
    if (bits & MF_CASTLE) {
        if (side_in_check(side_to_move)) return 0;
        const castle_rule &rule = castle_rule_for(to);
        for (int sq : rule.empty)
            if (sq != -1 && square_color[sq] != EMPTY) return 0;
        for (int sq : rule.not_attacked)
            if (square_attacked(sq, other_side)) return 0;
        key ^= zobrist.piece[side_to_move][ROOK][rule.rook_from] ^ zobrist.piece[side_to_move][ROOK][rule.rook_to];
        square_color[rule.rook_to] = square_color[rule.rook_from];
        square_piece[rule.rook_to] = square_piece[rule.rook_from];
        clear_square(rule.rook_from);
    }

    // 2. Record what is needed to take the move back.
    assert(game_ply < GAME_HISTORY_SIZE);
    undo_entry &entry = game_history[game_ply];
    entry.move = move;
    entry.captured = square_piece[to];
    entry.castle_rights = castle_rights;
    entry.en_passant_square = en_passant_square;
    entry.halfmove_clock = halfmove_clock;
    entry.key = position_key;

    ++game_ply;
    key ^= zobrist.castle[castle_rights];
    if (en_passant_square != -1) key ^= zobrist.en_passant[en_passant_square];
    castle_rights &= castle_mask[from] & castle_mask[to];
    if (bits & MF_PAWN_DOUBLE)
        en_passant_square = side_to_move == WHITE ? to + 8 : to - 8;
    else
        en_passant_square = -1;
    if (bits & (MF_CAPTURE | MF_PAWN_MOVE))
        halfmove_clock = 0;
    else
        ++halfmove_clock;

    key ^= zobrist.castle[castle_rights];
    if (en_passant_square != -1) key ^= zobrist.en_passant[en_passant_square];

    int placed = (bits & MF_PROMOTION) ? move_promote(move) : square_piece[from];
    key ^= zobrist.piece[side_to_move][square_piece[from]][from] ^ zobrist.piece[side_to_move][placed][to];
    if (entry.captured != EMPTY) key ^= zobrist.piece[other_side][entry.captured][to];
    square_color[to] = side_to_move;
    square_piece[to] = placed;
    clear_square(from);
    if (bits & MF_EN_PASSANT) {
        int pawn_sq = side_to_move == WHITE ? to + 8 : to - 8;
        key ^= zobrist.piece[other_side][PAWN][pawn_sq];
        clear_square(pawn_sq);
    }
    position_key = key ^ zobrist.side;

    side_to_move ^= 1;
    other_side ^= 1;

    // The side that has just moved may not be left in check.
    if (side_in_check(other_side)) {
        unmake_move();
        return 0;
    }
    assert(board_is_consistent());
    return 1;
}

// Takes back the newest move of the game history.
void unmake_move() {
    side_to_move ^= 1;
    other_side ^= 1;
    --game_ply;
    assert(game_ply >= 0);
    const undo_entry &entry = game_history[game_ply];
    int move = entry.move;
    int from = move_from(move), to = move_to(move), bits = move_bits(move);

    castle_rights = entry.castle_rights;
    en_passant_square = entry.en_passant_square;
    halfmove_clock = entry.halfmove_clock;
    position_key = entry.key;

    square_color[from] = side_to_move;
    square_piece[from] = (bits & MF_PROMOTION) ? PAWN : square_piece[to];
    if (entry.captured == EMPTY) {
        clear_square(to);
    } else {
        square_color[to] = other_side;
        square_piece[to] = entry.captured;
    }
    if (bits & MF_CASTLE) {
        const castle_rule &rule = castle_rule_for(to);
        square_color[rule.rook_from] = side_to_move;
        square_piece[rule.rook_from] = ROOK;
        clear_square(rule.rook_to);
    }
    if (bits & MF_EN_PASSANT) {
        int pawn_sq = side_to_move == WHITE ? to + 8 : to - 8;
        square_color[pawn_sq] = other_side;
        square_piece[pawn_sq] = PAWN;
    }
    assert(board_is_consistent());
}

void make_null_move() {
    assert(game_ply < GAME_HISTORY_SIZE);
    undo_entry &entry = game_history[game_ply++];
    entry.move = 0;
    entry.captured = EMPTY;
    entry.castle_rights = castle_rights;
    entry.en_passant_square = en_passant_square;
    entry.halfmove_clock = halfmove_clock;
    entry.key = position_key;
    if (en_passant_square != -1) position_key ^= zobrist.en_passant[en_passant_square];
    position_key ^= zobrist.side;
    en_passant_square = -1;
    halfmove_clock = 0;
    side_to_move ^= 1;
    other_side ^= 1;
}

void unmake_null_move() {
    const undo_entry &entry = game_history[--game_ply];
    en_passant_square = entry.en_passant_square;
    halfmove_clock = entry.halfmove_clock;
    position_key = entry.key;
    side_to_move ^= 1;
    other_side ^= 1;
}

static inline int bit(int piece) { return 1 << piece; }

// 1 when a piece of colour `by` attacks sq; what stands on sq does not matter.
// Looks outward from sq along each line an attacker could come from, instead
// of walking every piece of `by`: the same answer for a fraction of the work.
int square_attacked(int sq, int by) {
    packed_board colors = pack_board(square_color);
    uint64_t attackers = squares_with(colors, by);
    uint64_t occupied = ~squares_with(colors, EMPTY);

    // Knights, and kings next to sq.
    for (uint64_t near = step_masks.knight[sq] & attackers; near != 0; near &= near - 1)
        if (square_piece[lowest_square(near)] == KNIGHT) return 1;
    for (uint64_t near = step_masks.king[sq] & attackers; near != 0; near &= near - 1)
        if (square_piece[lowest_square(near)] == KING) return 1;

    // A pawn of `by` attacks sq from the diagonal square behind it as seen
    // from `by`: below sq for White, above it for Black.
    const int *frame = &mailbox[mailbox64[sq]];
    int pawn_a = by == WHITE ? frame[9] : frame[-11];
    int pawn_b = by == WHITE ? frame[11] : frame[-9];
    if (pawn_a != -1 && square_piece[pawn_a] == PAWN && square_color[pawn_a] == by) return 1;
    if (pawn_b != -1 && square_piece[pawn_b] == PAWN && square_color[pawn_b] == by) return 1;

    // Sliders: the nearest piece along each line, if it is ours and moves
    // that way. Queen directions 0, 2, 5, 7 are diagonal, the others straight;
    // 0 to 3 point toward lower squares, 4 to 7 toward higher ones.
    for (int dir = 0; dir < 8; ++dir) {
        uint64_t blockers = step_masks.ray[dir][sq] & occupied;
        if (blockers == 0) continue;
        int nearest = dir < 4 ? highest_square(blockers) : lowest_square(blockers);
        if (!(attackers >> nearest & 1)) continue;
        int diagonal = dir == 0 || dir == 2 || dir == 5 || dir == 7;
        int movers = bit(QUEEN) | (diagonal ? bit(BISHOP) : bit(ROOK));
        if (bit(square_piece[nearest]) & movers) return 1;
    }
    return 0;
}

// 1 when color's king is attacked; a side without a king counts as in check.
// A side never has more than one king, so the search may start where the
// king usually stands: White's from h1 backward, Black's from a8 forward.
int side_in_check(int color) {
    if (color == WHITE) {
        for (int sq = 63; sq >= 0; --sq)
            if (square_piece[sq] == KING && square_color[sq] == WHITE)
                return square_attacked(sq, BLACK);
    } else {
        for (int sq = 0; sq < 64; ++sq)
            if (square_piece[sq] == KING && square_color[sq] == BLACK)
                return square_attacked(sq, WHITE);
    }
    return 1;
}
