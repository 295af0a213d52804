// Making and taking back moves, legality, attack and check tests. Each change
// of the board arrays here changes the kept masks with it; make_move also
// updates the sums and the key, which unmake_move copies back from the
// history entry.
#include <cassert>

#include "rules_internal.h"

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

// Takes a piece of colour `color` off sq, with the masks, sums and key.
static inline void take_off(int color, int piece, int sq, uint64_t &key) {
    uint64_t bit = square_bit(sq);
    color_squares[color] ^= bit;
    piece_squares[piece] ^= bit;
    const piece_square_entry &leaving = piece_square_entries[color][piece][sq];
    placed_value[color] -= leaving.value;
    piece_material[color] -= leaving.material;
    key ^= leaving.key;
}

// Whether the side to move may castle to king_to now: not out of check,
// through empty and unattacked squares. Out of line, as the two below: rare,
// and inlined they cost the common moves registers.
static __attribute__((noinline)) int castling_allowed(int king_to) {
    if (side_in_check(side_to_move)) return 0;
    const castle_rule &rule = castle_rule_for(king_to);
    for (int sq : rule.empty)
        if (sq != -1 && square_color[sq] != EMPTY) return 0;
    for (int sq : rule.not_attacked)
        if (square_attacked(sq, other_side)) return 0;
    return 1;
}

// Moves the rook of the castling move to king_to, of the side to move in
// make_move, or back to its corner (back = 1, in unmake_move after the side
// was handed back): the arrays and masks; returns the change of the key
// (its placed value does not depend on its square).
static __attribute__((noinline)) uint64_t move_castling_rook(int king_to, int back) {
    const castle_rule &rule = castle_rule_for(king_to);
    int from = back ? rule.rook_to : rule.rook_from, to = back ? rule.rook_from : rule.rook_to;
    square_color[to] = rule.color;
    square_piece[to] = ROOK;
    clear_square(from);
    color_squares[rule.color] ^= square_bit(from) | square_bit(to);
    piece_squares[ROOK] ^= square_bit(from) | square_bit(to);
    return zobrist.piece[rule.color][ROOK][from] ^ zobrist.piece[rule.color][ROOK][to];
}

// Plays move for the side to move. Returns 1 when legal (the move is then on
// the board and in the history), 0 when illegal (nothing has changed).
int make_move(int move) {
    int from = move_from(move), to = move_to(move), bits = move_bits(move);
    int us = side_to_move, them = other_side;

    // 1. Castling: not out of check, through empty and unattacked squares.
    if ((bits & MF_CASTLE) && !castling_allowed(to)) return 0;

    // 2. Record what is needed to take the move back.
    assert(game_ply < GAME_HISTORY_SIZE);
    undo_entry &entry = game_history[game_ply];
    int captured = square_piece[to];
    entry.key = position_key;
    entry.move = move;
    entry.captured = captured;
    entry.castle_rights = castle_rights;
    entry.en_passant_square = en_passant_square;
    entry.halfmove_clock = halfmove_clock;
    entry.placed_value[WHITE] = placed_value[WHITE];
    entry.placed_value[BLACK] = placed_value[BLACK];
    entry.piece_material[WHITE] = piece_material[WHITE];
    entry.piece_material[BLACK] = piece_material[BLACK];
    ++game_ply;

    // 3. The state beside the board, and its parts of the key.
    uint64_t key = position_key;
    if (castle_rights != 0) {
        int rights = castle_rights & castle_mask[from] & castle_mask[to];
        if (rights != castle_rights) {
            key ^= zobrist.castle[castle_rights] ^ zobrist.castle[rights];
            castle_rights = rights;
        }
    }
    if (en_passant_square != -1) key ^= zobrist.en_passant[en_passant_square];
    if (bits & MF_PAWN_DOUBLE) {
        en_passant_square = us == WHITE ? to + 8 : to - 8;
        key ^= zobrist.en_passant[en_passant_square];
    } else {
        en_passant_square = -1;
    }
    if (bits & (MF_CAPTURE | MF_PAWN_MOVE))
        halfmove_clock = 0;
    else
        ++halfmove_clock;

    // 4. The pieces.
    if (bits & MF_CASTLE) key ^= move_castling_rook(to, 0);
    if (captured != EMPTY) take_off(them, captured, to, key);
    int piece = square_piece[from];
    color_squares[us] ^= square_bit(from) | square_bit(to);
    if (!(bits & MF_PROMOTION)) {
        piece_squares[piece] ^= square_bit(from) | square_bit(to);
        const std::array<piece_square_entry, 64> &moving = piece_square_entries[us][piece];
        placed_value[us] += moving[to].value - moving[from].value;
        key ^= moving[from].key ^ moving[to].arriving_key;
        square_piece[to] = piece;
    } else {
        int promote = move_promote(move);
        piece_squares[PAWN] ^= square_bit(from);
        piece_squares[promote] ^= square_bit(to);
        placed_value[us] += placed_values.value[us][promote][to] - placed_values.value[us][PAWN][from];
        piece_material[us] += piece_value[promote];
        key ^= zobrist.piece[us][PAWN][from] ^ zobrist.piece[us][promote][to] ^ zobrist.side;
        square_piece[to] = promote;
    }
    square_color[to] = us;
    clear_square(from);
    if (bits & MF_EN_PASSANT) {
        int pawn_sq = us == WHITE ? to + 8 : to - 8;
        clear_square(pawn_sq);
        take_off(them, PAWN, pawn_sq, key);
    }
    position_key = key;

    side_to_move = them;
    other_side = us;

    // The side that has just moved may not be left in check.
    if (side_in_check(us)) {
        unmake_move();
        return 0;
    }
    assert(!board_check_due() || board_is_consistent());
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
    int us = side_to_move, them = other_side;

    castle_rights = entry.castle_rights;
    en_passant_square = entry.en_passant_square;
    halfmove_clock = entry.halfmove_clock;
    position_key = entry.key;
    placed_value[WHITE] = entry.placed_value[WHITE];
    placed_value[BLACK] = entry.placed_value[BLACK];
    piece_material[WHITE] = entry.piece_material[WHITE];
    piece_material[BLACK] = entry.piece_material[BLACK];

    int placed = square_piece[to];
    int piece = (bits & MF_PROMOTION) ? PAWN : placed;
    square_color[from] = us;
    square_piece[from] = piece;
    color_squares[us] ^= square_bit(from) | square_bit(to);
    piece_squares[placed] ^= square_bit(to);
    piece_squares[piece] ^= square_bit(from);
    if (entry.captured == EMPTY) {
        clear_square(to);
    } else {
        square_color[to] = them;
        square_piece[to] = entry.captured;
        color_squares[them] ^= square_bit(to);
        piece_squares[entry.captured] ^= square_bit(to);
    }
    if (bits & MF_CASTLE) move_castling_rook(to, 1);
    if (bits & MF_EN_PASSANT) {
        int pawn_sq = us == WHITE ? to + 8 : to - 8;
        square_color[pawn_sq] = them;
        square_piece[pawn_sq] = PAWN;
        color_squares[them] ^= square_bit(pawn_sq);
        piece_squares[PAWN] ^= square_bit(pawn_sq);
    }
    assert(!board_check_due() || board_is_consistent());
}

void make_null_move() {
    assert(game_ply < GAME_HISTORY_SIZE);
    undo_entry &entry = game_history[game_ply++];
    entry.key = position_key;
    entry.move = 0;
    entry.captured = EMPTY;
    entry.castle_rights = castle_rights;
    entry.en_passant_square = en_passant_square;
    entry.halfmove_clock = halfmove_clock;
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

// 1 when a piece of colour `by` attacks sq; what stands on sq does not matter.
// Looks outward from sq along each line an attacker could come from, instead
// of walking every piece of `by`: the same answer for a fraction of the work.
int square_attacked(int sq, int by) {
    uint64_t attackers = color_squares[by];

    // Knights and kings next to sq, and a pawn of `by` on a square from which
    // it captures onto sq: one a pawn of the other colour on sq captures on.
    if (step_masks.knight[sq] & attackers & piece_squares[KNIGHT]) return 1;
    if (step_masks.king[sq] & attackers & piece_squares[KING]) return 1;
    if (step_masks.pawn[by ^ 1][sq] & attackers & piece_squares[PAWN]) return 1;

    // Sliders: the nearest piece along each line, if it is one that moves
    // that way, looked for only when such a piece stands on one of the lines.
    // Queen directions 0 to 3 point toward lower squares, 4 to 7 toward
    // higher ones; 0, 2, 5, 7 are diagonal, the others straight.
    uint64_t occupied = color_squares[WHITE] | color_squares[BLACK];
    uint64_t diagonal_movers = (piece_squares[BISHOP] | piece_squares[QUEEN]) & attackers;
    uint64_t straight_movers = (piece_squares[ROOK] | piece_squares[QUEEN]) & attackers;
    if (step_masks.diagonal[sq] & diagonal_movers) {
        uint64_t blockers;
        if ((blockers = step_masks.ray[0][sq] & occupied) && (diagonal_movers >> highest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[2][sq] & occupied) && (diagonal_movers >> highest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[5][sq] & occupied) && (diagonal_movers >> lowest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[7][sq] & occupied) && (diagonal_movers >> lowest_square(blockers) & 1)) return 1;
    }
    if (step_masks.straight[sq] & straight_movers) {
        uint64_t blockers;
        if ((blockers = step_masks.ray[1][sq] & occupied) && (straight_movers >> highest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[3][sq] & occupied) && (straight_movers >> highest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[4][sq] & occupied) && (straight_movers >> lowest_square(blockers) & 1)) return 1;
        if ((blockers = step_masks.ray[6][sq] & occupied) && (straight_movers >> lowest_square(blockers) & 1)) return 1;
    }
    return 0;
}

// 1 when color's king is attacked; a side without a king counts as in check.
// A side never has more than one king; were there more, White's highest and
// Black's lowest would be the one tested.
int side_in_check(int color) {
    uint64_t kings = piece_squares[KING] & color_squares[color];
    if (kings == 0) return 1;
    return square_attacked(color == WHITE ? highest_square(kings) : lowest_square(kings), color ^ 1);
}
