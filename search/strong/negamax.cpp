// The principal-variation search and the capture search: fail-soft
// negamax over the position on the board, with the table, pruning, and
// late-move reductions. Each technique is one numbered step.
#include <cassert>

#include "../../eval/strong_eval.h"
#include "strong_internal.h"

// A static score that no evaluation gives: none was taken (in check).
static const int NO_EVAL = -INFINITE_SCORE;
// The move code on a ply's frame for a null move.
static const int NULL_MOVE = -1;

// ln x for x >= 1, by halving into [1, 2) and the series of 2 atanh y:
// evaluated by the compiler, so that every build has the same table.
static constexpr double natural_log(double x) {
    const double ln2 = 0.69314718055994530942;
    int halvings = 0;
    while (x >= 2) {
        x /= 2;
        ++halvings;
    }
    double y = (x - 1) / (x + 1), y2 = y * y, term = y, sum = 0;
    for (int k = 1; k < 40; k += 2) {
        sum += term / k;
        term *= y2;
    }
    return halvings * ln2 + 2 * sum;
}

// [depth][moves searched]: the late-move reduction in plies.
struct reduction_table {
    int plies[64][64];
};

static constexpr reduction_table make_reductions() {
    double logs[64] = {};
    for (int n = 1; n < 64; ++n) logs[n] = natural_log(n);
    reduction_table table{};
    for (int depth = 1; depth < 64; ++depth)
        for (int moves = 1; moves < 64; ++moves)
            table.plies[depth][moves] =
                (int)((LMR_BASE_PERCENT + logs[depth] * logs[moves] * 10000 / LMR_DIVISOR_PERCENT) / 100);
    return table;
}

static constexpr reduction_table reductions = make_reductions();

static inline int at_most_63(int n) { return n < 63 ? n : 63; }

// Whether the position occurred before, since the last capture or pawn
// move, in the game or on the search's path: a repetition draws.
static bool is_repetition() {
    int limit = halfmove_clock < game_ply ? halfmove_clock : game_ply;
    for (int back = 4; back <= limit; back += 2)
        if (game_history[game_ply - back].key == position_key) return true;
    return false;
}

// Whether the side has a piece other than pawns and the king: without one,
// passing could be better than any move (zugzwang), so no null move.
static bool has_piece_material(int side) { return piece_material[side] != 0; }

// The node's line becomes move followed by its child's line.
static void record_line(strong_search &s, int ply, int move) {
    s.pv[ply][ply] = move;
    for (int j = ply + 1; j < s.pv_length[ply + 1]; ++j) s.pv[ply][j] = s.pv[ply + 1][j];
    s.pv_length[ply] = s.pv_length[ply + 1] > ply + 1 ? s.pv_length[ply + 1] : ply + 1;
}

// A root move among searchmoves (if given) and not one of the lines this
// depth has already found.
static bool root_move_allowed(const strong_search &s, int move) {
    for (int i = 0; i < s.excluded_count; ++i)
        if (s.excluded[i] == move) return false;
    if (s.root_filter_count == 0) return true;
    for (int i = 0; i < s.root_filter_count; ++i)
        if (s.root_filter[i] == move) return true;
    return false;
}

// Plays a move on the ply's frame, whose check the caller knows: 0 when it
// is illegal.
static int play_on_frame(strong_search &s, int ply, int move, bool check) {
    int piece = square_piece[move_from(move)];
    if (!make_move(move)) return 0;
    assert(check == (side_in_check(side_to_move) != 0));
    s.stack[ply].move = move;
    s.stack[ply].moved_piece = piece;
    s.stack[ply + 1].in_check = check;
    return 1;
}

int strong_negamax(strong_search &s, int alpha, int beta, int depth, int ply, bool cut_node) {
    // 1. At depth 0 the capture search takes over (and counts the node).
    if (depth <= 0) return strong_quiescence(s, alpha, beta, ply);
    strong_count_node(s);
    if (s.stopped) return 0;
    s.pv_length[ply] = ply;
    const bool pv_node = beta - alpha > 1;
    const int in_check = s.stack[ply].in_check;

    if (ply > 0) {
        // 2. Draws by repetition and the fifty moves (a mate still counts
        // on the hundredth ply), then the end of the tables.
        if (is_repetition() || (halfmove_clock >= 100 && !in_check)) return DRAW_SCORE;
        if (ply >= STRONG_MAX_PLY - 1 || game_ply >= GAME_HISTORY_SIZE - 1) return in_check ? DRAW_SCORE : strong_evaluate();
        // 3. Mate-distance pruning: no line from here can beat a mate
        // already found nearer the root.
        if (alpha < -MATE_SCORE + ply) alpha = -MATE_SCORE + ply;
        if (beta > MATE_SCORE - ply - 1) beta = MATE_SCORE - ply - 1;
        if (alpha >= beta) return alpha;
    }

    // 4. The table: its move orders first, and away from the principal
    // variation a deep enough result with a fitting bound is the answer.
    const tt_entry *entry = table_probe(s.table, position_key);
    int table_move = entry ? entry->move : 0;
    int table_score = entry ? score_from_table(entry->score, ply) : 0;
    int table_bound = entry ? entry->bound_and_age & 3 : BOUND_NONE;
    if (entry && !pv_node && entry->depth >= depth &&
        (table_bound == BOUND_EXACT || (table_bound == BOUND_LOWER && table_score >= beta) ||
         (table_bound == BOUND_UPPER && table_score <= alpha)))
        return table_score;

    // 5. The static score, sharpened by the table's bound; improving when
    // it is above the one two plies before.
    int static_eval = NO_EVAL, eval = NO_EVAL;
    if (!in_check) {
        static_eval = entry ? entry->static_eval : strong_evaluate();
        eval = static_eval;
        if (entry && ((table_bound == BOUND_LOWER && table_score > eval) ||
                      (table_bound == BOUND_UPPER && table_score < eval)))
            eval = table_score;
    }
    s.stack[ply].static_eval = static_eval;
    s.stack[ply + 1].killers[0] = s.stack[ply + 1].killers[1] = 0;
    const bool improving = !in_check && ply >= 2 && s.stack[ply - 2].static_eval != NO_EVAL &&
                           static_eval > s.stack[ply - 2].static_eval;

    if (!pv_node && !in_check && ply > 0) {
        // 6. Reverse futility: so far above beta that a quiet move of the
        // opponent will not bring the score back.
        if (depth <= REVERSE_FUTILITY_DEPTH && eval < MATE_THRESHOLD &&
            eval - REVERSE_FUTILITY_MARGIN * (depth - improving) >= beta)
            return eval;
        // 7. Null move: if passing still holds beta, a move will too. Not in
        // check, not twice in a row, not with pawns alone (zugzwang).
        if (depth >= NULL_MOVE_DEPTH && eval >= beta && s.stack[ply - 1].move != NULL_MOVE &&
            beta > -MATE_THRESHOLD && has_piece_material(side_to_move)) {
            int by_eval = (eval - beta) / NULL_MOVE_EVAL_DIVISOR;
            int r = NULL_MOVE_BASE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                    (by_eval < NULL_MOVE_EVAL_MAX_REDUCTION ? by_eval : NULL_MOVE_EVAL_MAX_REDUCTION);
            s.stack[ply].move = NULL_MOVE;
            s.stack[ply].moved_piece = 0;
            make_null_move();
            s.stack[ply + 1].in_check = 0;
            int score = -strong_negamax(s, -beta, -beta + 1, depth - 1 - r, ply + 1, !cut_node);
            unmake_null_move();
            if (s.stopped) return 0;
            // A mate found after passing proves nothing.
            if (score >= beta) return score > MATE_THRESHOLD ? beta : score;
        }
    }

    // 8. Internal iterative reduction: with no table move to try first, a
    // deep node is searched a ply shallower.
    if (depth >= IIR_DEPTH && table_move == 0 && (pv_node || cut_node)) --depth;

    move_order order;
    order.moves = s.moves[ply];
    int count = generate_moves(order.moves, STRONG_MOVE_ROOM);
    if (count < 0) return in_check ? DRAW_SCORE : strong_evaluate();
    start_move_order(order, s, ply, count, table_move);
    const bool filter = ply == 0 && (s.root_filter_count > 0 || s.excluded_count > 0);
    const bool forgetful = s.level.active && (ply & 1) && !in_check;
    check_squares checks;
    find_check_squares(checks);

    int best = -INFINITE_SCORE, best_move = 0, legal = 0;
    int quiets[64], quiet_count = 0;
    for (int i = 0; i < count; ++i) {
        int move = next_move(order, s, ply, i), rank = order.moves[i].score;
        if (filter && !root_move_allowed(s, move)) continue;
        // A weakened level overlooks some of the opponent's replies.
        if (forgetful && legal > 0 && level_forgets(s, move)) continue;
        const bool quiet = !is_tactical(move);

        // 9. Pruning of moves that are unlikely to matter, once a move has
        // saved the node from being mated. Quiet moves that give check are
        // kept: they are played first to see.
        bool prune_unless_check = false;
        if (ply > 0 && best > -MATE_THRESHOLD) {
            if (quiet && !in_check) {
                // Late moves: after enough quiet moves, the rest are skipped.
                int late_limit = (LATE_MOVE_BASE + depth * depth) / (improving ? 1 : 2);
                if (depth <= LATE_MOVE_DEPTH && quiet_count >= late_limit) prune_unless_check = true;
                // Futility: the static score is too far below alpha.
                if (depth <= FUTILITY_DEPTH && eval + FUTILITY_BASE + FUTILITY_PER_DEPTH * depth <= alpha)
                    prune_unless_check = true;
            }
            // Static exchange: moves that lose too much material (none can
            // on a square the opponent does not attack).
            if (depth <= SEE_PRUNE_DEPTH && rank < ORDER_GOOD_CAPTURE &&
                (defended_squares(order) >> move_to(move) & 1)) {
                int margin = quiet ? -SEE_QUIET_MARGIN * depth : -SEE_CAPTURE_MARGIN * depth * depth;
                if (!see_at_least(move, margin)) continue;
            }
        }

        const int check = gives_check(checks, move);
        if (prune_unless_check && !check) continue;
        if (!play_on_frame(s, ply, move, check)) continue;
        ++legal;
        if (quiet && quiet_count < 64) quiets[quiet_count++] = move;
        // 10. Check extension.
        int new_depth = depth - 1 + check;

        // 11. Late-move reductions: quiet moves late in the order are
        // searched shallower with a null window first; one that beats
        // alpha is searched again at full depth.
        int score = 0;
        bool full_null_window = !pv_node || legal > 1;
        if (depth >= LMR_DEPTH && legal > 1 + pv_node && quiet) {
            int r = reductions.plies[at_most_63(depth)][at_most_63(legal)];
            r += !improving + cut_node - pv_node - check;
            if (rank >= ORDER_COUNTER) --r;  // killers and the counter move
            r -= s.history[side_to_move ^ 1][move_from(move)][move_to(move)] / HISTORY_REDUCTION_DIVISOR;
            if (r < 0) r = 0;
            if (r > new_depth - 1) r = new_depth - 1 > 0 ? new_depth - 1 : 0;
            score = -strong_negamax(s, -alpha - 1, -alpha, new_depth - r, ply + 1, true);
            full_null_window = score > alpha && r > 0;
        }
        // 12. Principal-variation search: a null window proves the move no
        // better than the best so far; only one that is better gets the
        // full window.
        if (full_null_window) score = -strong_negamax(s, -alpha - 1, -alpha, new_depth, ply + 1, !cut_node);
        if (pv_node && (legal == 1 || score > alpha)) score = -strong_negamax(s, -beta, -alpha, new_depth, ply + 1, false);
        unmake_move();
        if (s.stopped) return 0;

        if (score <= best) continue;
        best = score;
        if (score <= alpha) continue;
        best_move = move;
        record_line(s, ply, move);
        if (ply == 0 && s.pv_index == 0) {
            s.root_move = move;
            s.root_score = score;
            s.root_depth = s.iteration_depth;
            s.root_line_length = s.pv_length[0];
            for (int j = 0; j < s.pv_length[0]; ++j) s.root_line[j] = s.pv[0][j];
        }
        if (score >= beta) {
            // 13. A quiet move that refutes: killer, counter and history.
            if (quiet) reward_quiet(s, ply, move, depth, quiets, quiet_count);
            break;
        }
        alpha = score;
    }

    // 14. Mate or stalemate; the fifty moves, now that a move exists.
    if (legal == 0) return in_check ? -MATE_SCORE + ply : DRAW_SCORE;
    if (ply > 0 && halfmove_clock >= 100) return DRAW_SCORE;

    int bound = best >= beta ? BOUND_LOWER : best_move != 0 ? BOUND_EXACT : BOUND_UPPER;
    if (!filter) table_store(s.table, position_key, best_move, best, static_eval, depth, bound, ply);
    return best;
}

int strong_quiescence(strong_search &s, int alpha, int beta, int ply) {
    strong_count_node(s);
    if (s.stopped) return 0;
    s.pv_length[ply] = ply;
    if (ply > s.seldepth) s.seldepth = ply;
    const int in_check = s.stack[ply].in_check;
    if (ply > 0 && is_repetition()) return DRAW_SCORE;
    if (ply >= STRONG_MAX_PLY - 1 || game_ply >= GAME_HISTORY_SIZE - 1) return in_check ? DRAW_SCORE : strong_evaluate();

    const bool pv_node = beta - alpha > 1;
    const tt_entry *entry = table_probe(s.table, position_key);
    int table_move = entry ? entry->move : 0;
    if (entry && !pv_node) {
        int table_score = score_from_table(entry->score, ply), bound = entry->bound_and_age & 3;
        if (bound == BOUND_EXACT || (bound == BOUND_LOWER && table_score >= beta) ||
            (bound == BOUND_UPPER && table_score <= alpha))
            return table_score;
    }

    // Stand pat: out of check the side to move may decline every capture.
    int best = -INFINITE_SCORE, static_eval = NO_EVAL;
    if (!in_check) {
        static_eval = entry ? entry->static_eval : strong_evaluate();
        best = static_eval;
        if (best >= beta) return best;
        if (best > alpha) alpha = best;
    }

    // In check every move is searched, so that a mate is seen; otherwise
    // captures and promotions that do not lose material.
    move_order order;
    order.moves = s.moves[ply];
    int count = in_check ? generate_moves(order.moves, STRONG_MOVE_ROOM) : generate_captures(order.moves, STRONG_MOVE_ROOM);
    if (count < 0) return in_check ? DRAW_SCORE : static_eval;
    start_move_order(order, s, ply, count, table_move);
    check_squares checks;
    find_check_squares(checks);
    int best_move = 0, legal = 0;
    const bool forgetful = s.level.active && (ply & 1) && !in_check;
    for (int i = 0; i < count; ++i) {
        int move = next_move(order, s, ply, i);
        if (forgetful && level_forgets(s, move)) continue;
        if (!in_check) {
            // Captures that lose material are left out (they come last).
            if (order.moves[i].score < ORDER_GOOD_CAPTURE) break;
            // Delta pruning: even winning the piece would not reach alpha.
            int bits = move_bits(move);
            int victim = (bits & MF_EN_PASSANT) ? PAWN : square_color[move_to(move)] != EMPTY ? square_piece[move_to(move)] : PAWN;
            if (!(bits & MF_PROMOTION) && static_eval + SEE_VALUE[victim] + DELTA_MARGIN <= alpha) continue;
        }
        if (!play_on_frame(s, ply, move, gives_check(checks, move))) continue;
        ++legal;
        int score = -strong_quiescence(s, -beta, -alpha, ply + 1);
        unmake_move();
        if (s.stopped) return 0;
        if (score <= best) continue;
        best = score;
        if (score <= alpha) continue;
        best_move = move;
        record_line(s, ply, move);
        if (score >= beta) break;
        alpha = score;
    }
    if (in_check && legal == 0) return -MATE_SCORE + ply;

    int bound = best >= beta ? BOUND_LOWER : best_move != 0 ? BOUND_EXACT : BOUND_UPPER;
    table_store(s.table, position_key, best_move, best, static_eval, 0, bound, ply);
    return best;
}
