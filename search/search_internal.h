// Shared between the search's own files only (and the tests that look
// inside them).
#pragma once

#include <csetjmp>

#include "search.h"

// ---- Constants -------------------------------------------------------------

constexpr int MOVE_STACK_SIZE = 4000;  // the move lists of all plies of a search
constexpr int PV_BONUS = 10000000;     // ordering bonus of the previous line's move
// Base of the ordering scores of captures and promotions.
constexpr int CAPTURE_SCORE_BASE = 1000000;

// ---- State -----------------------------------------------------------------

// The moves made by the search below its root.
extern int search_ply;
// Move lists of all plies. Ply p's moves are
// move_stack[move_list_start[p] .. move_list_start[p + 1] - 1].
extern gen_entry move_stack[MOVE_STACK_SIZE];
extern int move_list_start[PLY_LIMIT];
// [from][to]: the moves that raised alpha, by depth; orders quiet moves.
extern int history_score[64][64];
// Nodes of the current find_best_move call, over all its iterations.
extern int64_t node_count;
// [ply][ply]: row p holds the best line of the node at ply p (move codes).
extern int pv_table[PLY_LIMIT][PLY_LIMIT];
extern int pv_len[PLY_LIMIT];  // one past the last move of each row's line
extern int on_pv_path;         // 1 while still following the previous line
extern int search_aborted;     // 1 once the deadline or another limit abandoned the search
extern int search_deadline_ms;
extern int search_start_ms;
extern int clock_has_ms;       // 1 once a clock reading had a millisecond part
// The limits of the current search that its nodes test: the next node that
// polls them (every 1024th, or the node limit), and what they poll.
extern int64_t next_poll_node;
extern int64_t node_limit;
extern int (*stop_check)();
extern const int *root_filter;  // root_filter_count moves, or none
extern int root_filter_count;
// The depth under way, and the score and depth with which the root last
// recorded its line.
extern int iteration_depth;
extern int root_line_score;
extern int root_line_depth;
// Where check_time returns to when the search is abandoned; set by
// find_best_move.
extern std::jmp_buf search_resume_point;

// ---- Functions -------------------------------------------------------------

// Fail-hard alpha-beta to `depth` plies, then the capture search.
int alpha_beta(int alpha, int beta, int depth);
// Quiescence over captures and promotions, with stand-pat.
int capture_search(int alpha, int beta);
// Moves the best-scored entry of first .. end of the ply's slice to first.
void select_next_move(int first);
// Gives this ply's move of the previous principal variation the PV bonus.
void boost_pv_move();

// Abandons the search (jumps back into find_best_move) once the deadline
// passed or the stop check says so.
void check_time();
// At next_poll_node: the node limit, then every 1024 nodes check_time.
void poll_limits();
// Sets next_poll_node from node_count and node_limit.
void schedule_next_poll();

// Makes the list of the ply's moves (or of its captures and promotions
// only), each with its ordering score: 1, or 0 when they do not fit in the
// move stack. The scores: a promotion by its piece, the queen first; a move
// onto an occupied square by what stands there, then by the cheapest mover
// (castling onto an own piece too, which make_move then refuses); any other
// move by its history. Inline: it runs at every node (out of line, the
// benchmark runs 0.35% more instructions).
inline int make_move_list(bool captures_only) {
    int first = move_list_start[search_ply], room = MOVE_STACK_SIZE - first;
    int count = captures_only ? generate_captures(move_stack + first, room) : generate_moves(move_stack + first, room);
    if (count < 0) return 0;
    move_list_start[search_ply + 1] = first + count;
    for (gen_entry *entry = move_stack + first; entry < move_stack + first + count; ++entry) {
        int move = entry->move, from = move_from(move), to = move_to(move);
        if (move_bits(move) & MF_PROMOTION)
            entry->score = CAPTURE_SCORE_BASE + 10 * move_promote(move);
        else if (square_color[to] != EMPTY)
            entry->score = CAPTURE_SCORE_BASE + 10 * square_piece[to] - square_piece[from];
        else
            entry->score = history_score[from][to];
    }
    return 1;
}
