// Move ordering: the table's move first, then captures that do not lose
// material (most valuable victim first, cheapest attacker first), the two
// killers of the ply, the counter move, the other quiet moves by history,
// and captures that lose material last.
#include <cassert>
#include <climits>

#include "strong_internal.h"

void score_moves(strong_search &s, int ply, gen_entry *moves, int count) {
    const ply_frame &frame = s.stack[ply];
    const ply_frame *previous = ply > 0 ? &s.stack[ply - 1] : nullptr;
    int counter = previous && previous->move > 0 ? s.counter_moves[previous->moved_piece][move_to(previous->move)] : 0;
    for (int i = 0; i < count; ++i) {
        int move = moves[i].move, from = move_from(move), to = move_to(move);
        int bits = move_bits(move);
        int score;
        if (bits & (MF_CAPTURE | MF_PROMOTION)) {
            int victim = (bits & MF_EN_PASSANT) ? PAWN : (bits & MF_CAPTURE) ? square_piece[to] : PAWN;
            int order = 16 * SEE_VALUE[victim] / 10 - square_piece[from];
            if ((bits & MF_PROMOTION) && move_promote(move) != QUEEN)
                score = ORDER_BAD_CAPTURE - 1000 + move_promote(move);  // under-promotions last
            else  // until next_move's static exchange says otherwise
                score = ORDER_GOOD_CAPTURE + order + ((bits & MF_PROMOTION) ? SEE_VALUE[QUEEN] * 16 : 0);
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

void sort_moves(gen_entry *moves, int first, int count) {
    // The entry before first, already handed out, scores more than any for
    // the while: the inner loop needs no test of where the list starts.
    assert(first > 0);
    const int saved_score = moves[first - 1].score;
    moves[first - 1].score = INT_MAX;
    for (int i = first + 1; i < count; ++i) {
        gen_entry entry = moves[i];
        int j = i;
        for (; moves[j - 1].score < entry.score; --j) moves[j] = moves[j - 1];
        moves[j] = entry;
    }
    moves[first - 1].score = saved_score;
}

// How many entries are picked one by one before the rest are sorted: most
// cut-offs come from the first few moves.
static const int PICKED_ONE_BY_ONE = 4;

void start_move_order(move_order &order, strong_search &, int, int count, int table_move) {
    order.count = count;
    order.table_move_first = 0;
    order.scored = 0;
    order.defended_known = 0;
    if (table_move == 0) return;
    for (int i = 0; i < count; ++i) {
        if (order.moves[i].move != table_move) continue;
        gen_entry entry = order.moves[i];
        order.moves[i] = order.moves[0];
        order.moves[0] = entry;
        order.moves[0].score = ORDER_TABLE_MOVE;
        order.table_move_first = 1;
        return;
    }
}

uint64_t defended_squares(move_order &order) {
    if (!order.defended_known) {
        order.defended = squares_attacked_by(side_to_move ^ 1);
        order.defended_known = 1;
    }
    return order.defended;
}

// Whether a capture scored as good may lose material: its piece is worth
// more than what it takes, and the square is defended.
static bool may_lose(int move, uint64_t defended) {
    int bits = move_bits(move), to = move_to(move);
    if (!(defended >> to & 1)) return false;
    int victim = (bits & MF_EN_PASSANT) ? PAWN : (bits & MF_CAPTURE) ? square_piece[to] : EMPTY;
    int mover = (bits & MF_PROMOTION) ? move_promote(move) : square_piece[move_from(move)];
    return victim == EMPTY || SEE_VALUE[mover] > SEE_VALUE[victim];
}

int next_move(move_order &order, strong_search &s, int ply, int i) {
    gen_entry *moves = order.moves;
    if (i == 0 && order.table_move_first) return moves[0].move;
    if (!order.scored) {
        score_moves(s, ply, moves + order.table_move_first, order.count - order.table_move_first);
        order.scored = 1;
    }
    for (;;) {
        if (i < order.table_move_first + PICKED_ONE_BY_ONE)
            pick_move(moves, i, order.count);
        else if (i == order.table_move_first + PICKED_ONE_BY_ONE)
            sort_moves(moves, i, order.count);
        gen_entry &entry = moves[i];
        // A good capture is checked by static exchange when it comes up; one
        // that loses goes among the bad ones, and the next is looked at.
        if (entry.score < ORDER_GOOD_CAPTURE || entry.score >= ORDER_TABLE_MOVE) return entry.move;
        if (!may_lose(entry.move, defended_squares(order)) || see_at_least(entry.move, 0)) return entry.move;
        entry.score += ORDER_BAD_CAPTURE - ORDER_GOOD_CAPTURE;
        if (i > order.table_move_first + PICKED_ONE_BY_ONE) sort_moves(moves, i, order.count);
    }
}

void pick_move(gen_entry *moves, int first, int count) {
    int best = first, best_score = moves[first].score;
    for (int i = first + 1; i < count; ++i) {
        // Without a branch: which entry is best is hard to guess.
        bool better = moves[i].score > best_score;
        best = better ? i : best;
        best_score = better ? moves[i].score : best_score;
    }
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
