// Pseudo-legal move generation into a caller's list.
#include "rules_internal.h"

// Appends one move, or only counts it once the list is full.
static void append_entry(int from, int to, int promote, int bits) {
    if (list_length >= list_room) {
        ++list_length;
        return;
    }
    list_written[list_length++].move = encode_move(from, to, promote, bits);
}

// Appends a move; a pawn move onto the last rank becomes its four
// promotions: knight, bishop, rook, queen.
static void push_move(int from, int to, int bits) {
    if ((bits & MF_PAWN_MOVE) && (side_to_move == WHITE ? to <= 7 : to >= 56)) {
        for (int promote = KNIGHT; promote <= QUEEN; ++promote) append_entry(from, to, promote, bits | MF_PROMOTION);
        return;
    }
    append_entry(from, to, 0, bits);
}

// Starts writing into a caller's list.
static void start_list(gen_entry *entries, int room) {
    list_written = entries;
    list_length = 0;
    list_room = room;
}

// How many moves were written, or -1 when some did not fit.
static int finish_list() { return list_length > list_room ? -1 : list_length; }

// Castling entries from the rights alone, kingside first; make_move tests
// the conditions.
static void push_castling_moves() {
    for (const castle_rule &rule : castle_rules)
        if (rule.color == side_to_move && (castle_rights & rule.right))
            push_move(rule.king_from, rule.king_to, MF_CASTLE);
}

// En passant captures onto the skipped square: the a-file side pawn first.
static void push_en_passant_moves() {
    int ep = en_passant_square;
    if (ep == -1) return;
    const int bits = MF_CAPTURE | MF_EN_PASSANT | MF_PAWN_MOVE;
    if (side_to_move == WHITE) {
        if (column_of(ep) != 0 && square_color[ep + 7] == WHITE && square_piece[ep + 7] == PAWN)
            push_move(ep + 7, ep, bits);
        if (column_of(ep) != 7 && square_color[ep + 9] == WHITE && square_piece[ep + 9] == PAWN)
            push_move(ep + 9, ep, bits);
    } else {
        if (column_of(ep) != 0 && square_color[ep - 9] == BLACK && square_piece[ep - 9] == PAWN)
            push_move(ep - 9, ep, bits);
        if (column_of(ep) != 7 && square_color[ep - 7] == BLACK && square_piece[ep - 7] == PAWN)
            push_move(ep - 7, ep, bits);
    }
}

// The diagonal captures of the pawn on sq onto enemy pieces, toward the
// a-file first: in ascending square order for both colours.
static void push_pawn_captures(int sq, uint64_t enemy) {
    for (uint64_t targets = step_masks.pawn[side_to_move][sq] & enemy; targets != 0; targets &= targets - 1)
        push_move(sq, lowest_square(targets), MF_CAPTURE | MF_PAWN_MOVE);
}

// The pieces' moves use square masks. A knight's or a king's targets in
// ascending square order are its directions in table order; along a ray the
// squares run nearest first, upward for a positive step, downward for a
// negative one. So the lists come out in generation order, as a step-by-step
// walk over the frame would give them.

// Single-step targets of a knight or king, not onto its own side's pieces.
static void push_steps(int sq, uint64_t targets, uint64_t enemy) {
    for (; targets != 0; targets &= targets - 1) {
        int to = lowest_square(targets);
        push_move(sq, to, (enemy >> to & 1) ? MF_CAPTURE : 0);
    }
}

// Every move of a sliding piece: along each direction the empty squares,
// nearest first, then the blocking piece if it is the enemy's.
static void push_slides(int sq, int piece, uint64_t occupied, uint64_t enemy) {
    for (int dir = 0; dir < direction_count[piece]; ++dir) {
        uint64_t ray = step_masks.ray[ray_of_direction[piece][dir]][sq];
        uint64_t blockers = ray & occupied;
        if (direction_offset[piece][dir] > 0) {
            int blocker = blockers ? lowest_square(blockers) : -1;
            uint64_t empty = blockers ? ray & (((uint64_t)1 << blocker) - 1) : ray;
            for (; empty != 0; empty &= empty - 1) push_move(sq, lowest_square(empty), 0);
            if (blocker != -1 && (enemy >> blocker & 1)) push_move(sq, blocker, MF_CAPTURE);
        } else {
            int blocker = blockers ? highest_square(blockers) : -1;
            uint64_t empty = blockers ? ray & ~((((uint64_t)1 << blocker) << 1) - 1) : ray;
            for (; empty != 0;) {
                int to = highest_square(empty);
                empty ^= (uint64_t)1 << to;
                push_move(sq, to, 0);
            }
            if (blocker != -1 && (enemy >> blocker & 1)) push_move(sq, blocker, MF_CAPTURE);
        }
    }
}

// The capture, if any, at the nearest occupied square of a ray that runs
// toward lower squares / toward higher ones.
static inline void push_capture_down(int sq, uint64_t ray, uint64_t occupied, uint64_t enemy) {
    uint64_t blockers = ray & occupied;
    if (blockers != 0 && (enemy >> highest_square(blockers) & 1)) append_entry(sq, highest_square(blockers), 0, MF_CAPTURE);
}
static inline void push_capture_up(int sq, uint64_t ray, uint64_t occupied, uint64_t enemy) {
    uint64_t blockers = ray & occupied;
    if (blockers != 0 && (enemy >> lowest_square(blockers) & 1)) append_entry(sq, lowest_square(blockers), 0, MF_CAPTURE);
}

// A bishop's and a rook's captures, in their directions' table order
// (direction_offset): a bishop's are queen directions 0, 2, 5, 7, a rook's
// 1, 3, 4, 6; the queen's are all eight in order.
static inline void push_diagonal_captures(int sq, uint64_t occupied, uint64_t enemy) {
    push_capture_down(sq, step_masks.ray[0][sq], occupied, enemy);
    push_capture_down(sq, step_masks.ray[2][sq], occupied, enemy);
    push_capture_up(sq, step_masks.ray[5][sq], occupied, enemy);
    push_capture_up(sq, step_masks.ray[7][sq], occupied, enemy);
}
static inline void push_straight_captures(int sq, uint64_t occupied, uint64_t enemy) {
    push_capture_down(sq, step_masks.ray[1][sq], occupied, enemy);
    push_capture_down(sq, step_masks.ray[3][sq], occupied, enemy);
    push_capture_up(sq, step_masks.ray[4][sq], occupied, enemy);
    push_capture_up(sq, step_masks.ray[6][sq], occupied, enemy);
}
static inline void push_queen_captures(int sq, uint64_t occupied, uint64_t enemy) {
    for (int dir = 0; dir < 4; ++dir) push_capture_down(sq, step_masks.ray[dir][sq], occupied, enemy);
    for (int dir = 4; dir < 8; ++dir) push_capture_up(sq, step_masks.ray[dir][sq], occupied, enemy);
}

// Captures of a knight or king onto the targets, in ascending order.
static inline void push_step_captures(int sq, uint64_t targets) {
    for (; targets != 0; targets &= targets - 1) append_entry(sq, lowest_square(targets), 0, MF_CAPTURE);
}

// Every pseudo-legal move of the side to move, in generation order.
int generate_moves(gen_entry *entries, int room) {
    start_list(entries, room);
    uint64_t own = color_squares[side_to_move], enemy = color_squares[other_side];
    uint64_t occupied = own | enemy;
    for (uint64_t pieces = own; pieces != 0; pieces &= pieces - 1) {
        int sq = lowest_square(pieces);  // squares in ascending order
        int piece = square_piece[sq];
        if (piece == PAWN) {
            push_pawn_captures(sq, enemy);
            if (side_to_move == WHITE) {
                if (square_color[sq - 8] == EMPTY) {
                    push_move(sq, sq - 8, MF_PAWN_MOVE);
                    if (sq >= 48 && square_color[sq - 16] == EMPTY)
                        push_move(sq, sq - 16, MF_PAWN_MOVE | MF_PAWN_DOUBLE);
                }
            } else {
                if (square_color[sq + 8] == EMPTY) {
                    push_move(sq, sq + 8, MF_PAWN_MOVE);
                    if (sq <= 15 && square_color[sq + 16] == EMPTY)
                        push_move(sq, sq + 16, MF_PAWN_MOVE | MF_PAWN_DOUBLE);
                }
            }
        } else if (piece == KNIGHT) {
            push_steps(sq, step_masks.knight[sq] & ~own, enemy);
        } else if (piece == KING) {
            push_steps(sq, step_masks.king[sq] & ~own, enemy);
        } else {
            push_slides(sq, piece, occupied, enemy);
        }
    }
    push_castling_moves();
    push_en_passant_moves();
    return finish_list();
}

// Captures, en passant captures and promotions (by step or capture) only.
// A piece is looked at further only when an enemy piece stands where it
// could capture, a slider's on one of its lines.
int generate_captures(gen_entry *entries, int room) {
    start_list(entries, room);
    uint64_t own = color_squares[side_to_move], enemy = color_squares[other_side];
    uint64_t occupied = own | enemy;
    for (uint64_t pieces = own; pieces != 0; pieces &= pieces - 1) {
        int sq = lowest_square(pieces);  // squares in ascending order
        switch (square_piece[sq]) {
        case PAWN:
            push_pawn_captures(sq, enemy);
            if (side_to_move == WHITE) {
                if (sq <= 15 && square_color[sq - 8] == EMPTY) push_move(sq, sq - 8, MF_PAWN_MOVE);
            } else {
                if (sq >= 48 && square_color[sq + 8] == EMPTY) push_move(sq, sq + 8, MF_PAWN_MOVE);
            }
            break;
        case KNIGHT: push_step_captures(sq, step_masks.knight[sq] & enemy); break;
        case KING: push_step_captures(sq, step_masks.king[sq] & enemy); break;
        case BISHOP:
            if (step_masks.diagonal[sq] & enemy) push_diagonal_captures(sq, occupied, enemy);
            break;
        case ROOK:
            if (step_masks.straight[sq] & enemy) push_straight_captures(sq, occupied, enemy);
            break;
        case QUEEN:
            if ((step_masks.diagonal[sq] | step_masks.straight[sq]) & enemy) push_queen_captures(sq, occupied, enemy);
            break;
        }
    }
    push_en_passant_moves();
    return finish_list();
}
