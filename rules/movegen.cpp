// Pseudo-legal move generation into the shared move stack.
#include "rules.h"

gen_entry move_stack[MOVE_STACK_SIZE];
int move_list_start[PLY_LIMIT];
int history_score[64][64];

// Base of the ordering scores of captures and promotions.
static const int CAPTURE_SCORE_BASE = 1000000;

// Set when a push found the move stack full; the list is then incomplete.
static int list_overflowed;

// Appends one entry to the current ply's list, unless the stack is full.
static void append_entry(int from, int to, int promote, int bits, int score) {
    int index = move_list_start[search_ply + 1];
    if (index >= MOVE_STACK_SIZE) {
        list_overflowed = 1;
        return;
    }
    move_list_start[search_ply + 1] = index + 1;
    move_stack[index].move = encode_move(from, to, promote, bits);
    move_stack[index].score = score;
}

// Appends the four promotions of one pawn move: knight, bishop, rook, queen.
static void push_promotions(int from, int to, int bits) {
    for (int promote = KNIGHT; promote <= QUEEN; ++promote)
        append_entry(from, to, promote, bits | MF_PROMOTION, CAPTURE_SCORE_BASE + 10 * promote);
}

// Appends a move with its ordering score; a pawn move onto the last rank
// becomes its four promotions. The score looks at what stands on the target
// square, whatever the flags say (castling targets may be occupied here).
static void push_move(int from, int to, int bits) {
    if (bits & MF_PAWN_MOVE) {
        if (side_to_move == WHITE ? to <= 7 : to >= 56) {
            push_promotions(from, to, bits);
            return;
        }
    }
    int score;
    if (square_color[to] != EMPTY)
        score = CAPTURE_SCORE_BASE + 10 * square_piece[to] - square_piece[from];
    else
        score = history_score[from][to];
    append_entry(from, to, 0, bits, score);
}

// Castling entries from the rights alone; make_move tests the conditions.
static void push_castling_moves() {
    if (side_to_move == WHITE) {
        if (castle_rights & CR_WHITE_KINGSIDE) push_move(60, 62, MF_CASTLE);
        if (castle_rights & CR_WHITE_QUEENSIDE) push_move(60, 58, MF_CASTLE);
    } else {
        if (castle_rights & CR_BLACK_KINGSIDE) push_move(4, 6, MF_CASTLE);
        if (castle_rights & CR_BLACK_QUEENSIDE) push_move(4, 2, MF_CASTLE);
    }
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

// The two diagonal captures of the pawn on sq, toward the a-file first.
static void push_pawn_captures(int sq) {
    const int bits = MF_CAPTURE | MF_PAWN_MOVE;
    if (side_to_move == WHITE) {
        if (column_of(sq) != 0 && square_color[sq - 9] == BLACK) push_move(sq, sq - 9, bits);
        if (column_of(sq) != 7 && square_color[sq - 7] == BLACK) push_move(sq, sq - 7, bits);
    } else {
        if (column_of(sq) != 0 && square_color[sq + 7] == WHITE) push_move(sq, sq + 7, bits);
        if (column_of(sq) != 7 && square_color[sq + 9] == WHITE) push_move(sq, sq + 9, bits);
    }
}

// Every pseudo-legal move of the side to move, in generation order.
int generate_moves() {
    list_overflowed = 0;
    move_list_start[search_ply + 1] = move_list_start[search_ply];
    for (uint64_t own = squares_of_color(side_to_move); own != 0; own &= own - 1) {
        int sq = __builtin_ctzll(own);  // squares in ascending order
        int piece = square_piece[sq];
        if (piece == PAWN) {
            push_pawn_captures(sq);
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
            continue;
        }
        for (int dir = 0; dir < direction_count[piece]; ++dir) {
            // Walk in frame coordinates; -1 marks the edge of the board.
            int step = direction_offset[piece][dir];
            for (int frame = mailbox64[sq] + step;; frame += step) {
                int target = mailbox[frame];
                if (target == -1) break;
                if (square_color[target] != EMPTY) {
                    if (square_color[target] == other_side) push_move(sq, target, MF_CAPTURE);
                    break;
                }
                push_move(sq, target, 0);
                if (!slides[piece]) break;
            }
        }
    }
    push_castling_moves();
    push_en_passant_moves();
    return !list_overflowed;
}

// Captures, en passant captures and promotions (by step or capture) only.
int generate_captures() {
    list_overflowed = 0;
    move_list_start[search_ply + 1] = move_list_start[search_ply];
    for (uint64_t own = squares_of_color(side_to_move); own != 0; own &= own - 1) {
        int sq = __builtin_ctzll(own);  // squares in ascending order
        int piece = square_piece[sq];
        if (piece == PAWN) {
            push_pawn_captures(sq);
            if (side_to_move == WHITE) {
                if (sq <= 15 && square_color[sq - 8] == EMPTY) push_move(sq, sq - 8, MF_PAWN_MOVE);
            } else {
                if (sq >= 48 && square_color[sq + 8] == EMPTY) push_move(sq, sq + 8, MF_PAWN_MOVE);
            }
            continue;
        }
        for (int dir = 0; dir < direction_count[piece]; ++dir) {
            int step = direction_offset[piece][dir];
            for (int frame = mailbox64[sq] + step;; frame += step) {
                int target = mailbox[frame];
                if (target == -1) break;
                if (square_color[target] != EMPTY) {
                    if (square_color[target] == other_side) push_move(sq, target, MF_CAPTURE);
                    break;
                }
                if (!slides[piece]) break;
            }
        }
    }
    push_en_passant_moves();
    return !list_overflowed;
}
