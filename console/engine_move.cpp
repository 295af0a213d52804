// The engine's move, the same in both front ends: search, then play.
#include "../rules/rules.h"
#include "console.h"

int play_engine_move(search_reporter reporter) {
    int move = find_best_move(current_limits(), reporter).move;
    if (move != 0) play_move(move);  // the search records legal moves only
    return move;
}
