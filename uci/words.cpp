// Moves in the words of a command line.
#include "words.h"

#include <cstring>

int word_move(const text_word &w) {
    if (w.length != 4 && w.length != 5) return 0;
    char text[6] = {0};
    memcpy(text, w.text, w.length);
    int move = text_to_move(text, 'n', 'b', 'r');
    if (move == 0) return 0;
    bool promotion = (move_bits(move) & MF_PROMOTION) != 0;
    if (promotion != (w.length == 5)) return 0;
    if (promotion && strchr("nbrq", text[4]) == nullptr) return 0;
    return move;
}
