// Repetition count over the reversible tail of the game history.
#include "rules.h"

// How many earlier points of the scanned span had pieces on exactly the
// squares occupied now. Walks back over halfmove_clock + 1 entries, keeping a
// balance per square of moves that left it and moves that reached it; the
// counter of non-zero balance updates is 0 only when all balances are 0.
int count_repetitions() {
    if (halfmove_clock <= 3) return 0;
    int balance[64] = {0};
    int counter = 0, result = 0;
    int oldest = game_ply - halfmove_clock - 1;
    if (oldest < 0) oldest = 0;
    for (int i = game_ply - 1; i >= oldest; --i) {
        int move = game_history[i].move;
        if (++balance[move_from(move)] == 0) --counter; else ++counter;
        if (--balance[move_to(move)] == 0) --counter; else ++counter;
        if (counter == 0) ++result;
    }
    return result;
}
