// Coordinate move text: a move code as text, and text as a move of the
// current position.
#include <cstdio>

#include "rules_internal.h"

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

int text_to_move(const char *text, char knight, char bishop, char rook) {
    // 1. Four characters: file, rank, file, rank (a shorter text fails here).
    for (int i = 0; i < 4; ++i)
        if (i % 2 == 0 ? !is_file(text[i]) : !is_rank(text[i])) return 0;
    int from = (text[0] - 'a') + 8 * ('8' - text[1]);
    int to = (text[2] - 'a') + 8 * ('8' - text[3]);

    // 2. The first entry of the game's list with these squares; what follows
    // the fourth character matters only for a promotion.
    int found = 0;
    for (int i = 0; i < game_list_count; ++i) {
        int move = game_list[i].move;
        if (move_from(move) == from && move_to(move) == to) {
            found = move;
            break;
        }
    }
    if (found == 0 || !(move_bits(found) & MF_PROMOTION)) return found;

    // 3. A promotion: the fifth character picks the piece, a queen by default.
    char letter = text[4];
    int promote = letter == knight ? KNIGHT
                  : letter == bishop ? BISHOP
                  : letter == rook   ? ROOK
                                     : QUEEN;
    for (int i = 0; i < game_list_count; ++i) {
        int move = game_list[i].move;
        if (move_from(move) == from && move_to(move) == to && move_promote(move) == promote) return move;
    }
    return found;
}
