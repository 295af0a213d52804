// Fail-hard alpha-beta, the capture search and their move ordering.
#include <climits>

#include "../eval/eval.h"
#include "search_internal.h"

// History scores stop growing here, so that adding the PV bonus to one can
// never overflow; no real search comes near it.
static const int HISTORY_SCORE_MAX = INT_MAX - PV_BONUS;

// The limits are polled only at some nodes: every 1024th, and the node limit.
static void count_node() {
    if (++node_count == next_poll_node) poll_limits();
}

// Whether a root move is among those the search may play.
static int root_move_allowed(int move) {
    for (int i = 0; i < root_filter_count; ++i)
        if (root_filter[i] == move) return 1;
    return 0;
}

// Adds a move that raised alpha to the history scores.
static void reward_history(int move, int depth) {
    int &score = history_score[move_from(move)][move_to(move)];
    score = score <= HISTORY_SCORE_MAX - depth ? score + depth : HISTORY_SCORE_MAX;
}

// The node's line becomes move followed by its child's line.
static void record_line(int move) {
    int ply = search_ply;
    pv_table[ply][ply] = move;
    for (int j = ply + 1; j < pv_len[ply + 1]; ++j) pv_table[ply][j] = pv_table[ply + 1][j];
    pv_len[ply] = pv_len[ply + 1];
}

void select_next_move(int first) {
    int best_score = -1, best_index = first;
    for (int i = first; i < move_list_start[search_ply + 1]; ++i) {
        if (move_stack[i].score > best_score) {
            best_score = move_stack[i].score;
            best_index = i;
        }
    }
    gen_entry chosen = move_stack[best_index];
    move_stack[best_index] = move_stack[first];
    move_stack[first] = chosen;
}

void boost_pv_move() {
    on_pv_path = 0;
    int pv_move = pv_table[0][search_ply];
    for (int i = move_list_start[search_ply]; i < move_list_start[search_ply + 1]; ++i) {
        if (move_stack[i].move == pv_move) {
            on_pv_path = 1;
            move_stack[i].score += PV_BONUS;
            return;
        }
    }
}

int alpha_beta(int alpha, int beta, int depth) {
    // 1. At depth 0 the capture search takes over (and counts the node).
    if (depth == 0) return capture_search(alpha, beta);

    count_node();
    pv_len[search_ply] = search_ply;

    // 2. Early exits: repetition below the root, then the table limits.
    if (search_ply != 0 && count_repetitions() != 0) return 0;
    if (search_ply >= PLY_LIMIT - 1) return evaluate();
    if (game_ply >= GAME_HISTORY_SIZE - 1) return evaluate();

    // 3. Check extension.
    // (At the largest depth an int holds there is nothing to extend: only
    // reached after two billion iterations whose moves all end at once.)
    int in_check = side_in_check(side_to_move);
    if (in_check && depth < INT_MAX) ++depth;

    // A list that does not fit in the move stack is treated like the ply limit.
    if (!make_move_list(false)) return evaluate();
    if (on_pv_path) boost_pv_move();
    int filter_root = search_ply == 0 && root_filter_count > 0;

    int found_legal = 0;
    for (int i = move_list_start[search_ply]; i < move_list_start[search_ply + 1]; ++i) {
        select_next_move(i);
        int move = move_stack[i].move;
        if (filter_root && !root_move_allowed(move)) continue;
        if (!make_move(move)) continue;
        ++search_ply;
        found_legal = 1;
        int value = -alpha_beta(-beta, -alpha, depth - 1);
        --search_ply;
        unmake_move();
        if (value <= alpha) continue;
        reward_history(move, depth);
        if (value >= beta) return beta;
        alpha = value;
        record_line(move);
        if (search_ply == 0) {
            root_line_score = value;
            root_line_depth = iteration_depth;
        }
    }

    // 4. Mate or stalemate, then the fifty-move rule (after the moves were
    // searched, so the root still records a line).
    if (!found_legal) return in_check ? -MATE_SCORE + search_ply : 0;
    if (halfmove_clock >= 100) return 0;
    return alpha;
}

int capture_search(int alpha, int beta) {
    count_node();
    pv_len[search_ply] = search_ply;
    if (search_ply >= PLY_LIMIT - 1) return evaluate();
    if (game_ply >= GAME_HISTORY_SIZE - 1) return evaluate();

    // Stand pat: the side to move may always decline to capture.
    int stand_pat = evaluate();
    if (stand_pat >= beta) return beta;
    if (stand_pat > alpha) alpha = stand_pat;

    if (!make_move_list(true)) return evaluate();
    if (on_pv_path) boost_pv_move();

    for (int i = move_list_start[search_ply]; i < move_list_start[search_ply + 1]; ++i) {
        select_next_move(i);
        int move = move_stack[i].move;
        if (!make_move(move)) continue;
        ++search_ply;
        int value = -capture_search(-beta, -alpha);
        --search_ply;
        unmake_move();
        if (value <= alpha) continue;
        if (value >= beta) return beta;
        alpha = value;
        record_line(move);
    }
    return alpha;
}
