// Coordinate move text, typed-move matching and the result announcement.
#include "../rules/rules.h"
#include "frontend.h"

// Promotion letters as the program writes them, by promoted piece.
static char promotion_letter(int promote) {
    switch (promote) {
    case KNIGHT: return 'n';
    case BISHOP: return 'b';
    case ROOK: return 'r';
    default: return 'q';
    }
}

const char *move_to_text(int move) {
    static char text[16];
    int from = move_from(move), to = move_to(move);
    if (move_bits(move) & MF_PROMOTION)
        snprintf(text, sizeof text, "%c%d%c%d%c", 'a' + column_of(from), 8 - row_of(from),
                 'a' + column_of(to), 8 - row_of(to), promotion_letter(move_promote(move)));
    else
        snprintf(text, sizeof text, "%c%d%c%d", 'a' + column_of(from), 8 - row_of(from),
                 'a' + column_of(to), 8 - row_of(to));
    return text;
}

static int is_file(char c) { return c >= 'a' && c <= 'h'; }
static int is_rank(char c) { return c >= '1' && c <= '8'; }

int match_user_move(const char *text, char knight, char bishop, char rook) {
    // The history must keep room for this move and the result probe after it.
    if (game_ply >= GAME_HISTORY_SIZE - 1) return 0;

    // 1. Four characters: file, rank, file, rank (a shorter text fails here).
    for (int i = 0; i < 4; ++i)
        if (i % 2 == 0 ? !is_file(text[i]) : !is_rank(text[i])) return 0;
    int from = (text[0] - 'a') + 8 * ('8' - text[1]);
    int to = (text[2] - 'a') + 8 * ('8' - text[3]);

    // 2. The first entry of ply 0's list with these squares.
    int found = -1;
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
        int move = move_stack[i].move;
        if (move_from(move) == from && move_to(move) == to) {
            found = move;
            break;
        }
    }
    if (found == -1) return 0;

    // 3. A promotion: the fifth character picks the piece, a queen by default.
    if (move_bits(found) & MF_PROMOTION) {
        char letter = text[4];
        int promote = letter == knight ? KNIGHT
                      : letter == bishop ? BISHOP
                      : letter == rook   ? ROOK
                                         : QUEEN;
        for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
            int move = move_stack[i].move;
            if (move_from(move) == from && move_to(move) == to && move_promote(move) == promote) {
                found = move;
                break;
            }
        }
    }
    return make_move(found);
}

// Whether the side to move has a legal move: the first legal entry of the
// list is played and taken back at once.
static int has_legal_move() {
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
        if (make_move(move_stack[i].move)) {
            unmake_move();
            return 1;
        }
    }
    return 0;
}

void announce_result() {
    if (!has_legal_move()) {
        if (!side_in_check(side_to_move))
            printf("1/2-1/2 {empatam}\n");
        else if (side_to_move == WHITE)
            printf("0-1 {Pretas dao Mate}\n");
        else
            printf("1-0 {Brancas dao Mate}\n");
    } else if (count_repetitions() == 3) {
        // "repetição" in Latin-1: \xe7 is c-cedilla, \xe3 is a-tilde.
        printf("1/2-1/2 {emprate por repeti\xe7\xe3o}\n");
    } else if (halfmove_clock >= 100) {
        printf("1/2-1/2 {empate - regra dos 50 lances}\n");
    }
}
