// The board diagram of the console and the benchmark.
#include "../rules/rules.h"
#include "console.h"

// [piece]: upper case for White; adding 32 gives Black's lower case.
static const char piece_letter[] = "PNBRQK";

void show_board() {
    printf("\n8 ");
    for (int sq = 0; sq < 64; ++sq) {
        switch (square_color[sq]) {
        case WHITE: printf(" %c", piece_letter[square_piece[sq]]); break;
        case BLACK: printf(" %c", piece_letter[square_piece[sq]] + 32); break;
        default: printf(" ."); break;
        }
        if (sq % 8 == 7 && sq != 63) printf("\n%d ", 7 - row_of(sq));
    }
    printf("\n\n   a b c d e f g h\n\n");
}
