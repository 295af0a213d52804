// Move ordering: the table's move first, then captures that do not lose
// material (most valuable victim first, cheapest attacker first), the two
// killers of the ply, the counter move, the other quiet moves by history,
// and captures that lose material last.
#include "strong_internal.h"

void score_moves(strong_search &s, int ply, int count, int table_move) {
    gen_entry *moves = s.moves[ply];
    const ply_frame &frame = s.stack[ply];
    const ply_frame *previous = ply > 0 ? &s.stack[ply - 1] : nullptr;
    int counter = previous && previous->move > 0 ? s.counter_moves[previous->moved_piece][move_to(previous->move)] : 0;
    for (int i = 0; i < count; ++i) {
        int move = moves[i].move, from = move_from(move), to = move_to(move);
        int bits = move_bits(move);
        int score;
        if (move == table_move) {
            score = ORDER_TABLE_MOVE;
        } else if (bits & (MF_CAPTURE | MF_PROMOTION)) {
            int victim = (bits & MF_EN_PASSANT) ? PAWN : (bits & MF_CAPTURE) ? square_piece[to] : PAWN;
            int order = 16 * SEE_VALUE[victim] / 10 - square_piece[from];
            if ((bits & MF_PROMOTION) && move_promote(move) != QUEEN)
                score = ORDER_BAD_CAPTURE - 1000 + move_promote(move);  // under-promotions last
            else if (see_at_least(move, 0))
                score = ORDER_GOOD_CAPTURE + order + ((bits & MF_PROMOTION) ? SEE_VALUE[QUEEN] * 16 : 0);
            else
                score = ORDER_BAD_CAPTURE + order;
        } else if (move == frame.killers[0]) {
            score = ORDER_KILLER_1;
        } else if (move == frame.killers[1]) {
            score = ORDER_KILLER_2;
        } else if (move == counter) {
            score = ORDER_COUNTER;
        } else {
            score = s.history[side_to_move][from][to];
        }
        moves[i].score = score;
    }
}

void pick_move(gen_entry *moves, int first, int count) {
    int best = first;
    for (int i = first + 1; i < count; ++i)
        if (moves[i].score > moves[best].score) best = i;
    gen_entry chosen = moves[best];
    moves[best] = moves[first];
    moves[first] = chosen;
}

// Moves a history entry toward the bound by bonus, slower as it nears it.
static void update_history(int &entry, int bonus) {
    entry += bonus - entry * (bonus < 0 ? -bonus : bonus) / HISTORY_MAX;
}

void reward_quiet(strong_search &s, int ply, int move, int depth, const int *tried, int tried_count) {
    int bonus = depth * depth < HISTORY_BONUS_MAX ? depth * depth : HISTORY_BONUS_MAX;
    int side = side_to_move;
    update_history(s.history[side][move_from(move)][move_to(move)], bonus);
    for (int i = 0; i < tried_count; ++i)
        if (tried[i] != move) update_history(s.history[side][move_from(tried[i])][move_to(tried[i])], -bonus);
    ply_frame &frame = s.stack[ply];
    if (frame.killers[0] != move) {
        frame.killers[1] = frame.killers[0];
        frame.killers[0] = move;
    }
    if (ply > 0 && s.stack[ply - 1].move > 0) {
        const ply_frame &previous = s.stack[ply - 1];
        s.counter_moves[previous.moved_piece][move_to(previous.move)] = move;
    }
}
