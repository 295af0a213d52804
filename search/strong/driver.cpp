// The strong search's iterative deepening: aspiration windows around the
// last score, a report after each completed depth, and a clock with a hard
// limit (the deadline, polled every 1024 nodes) and a soft one (no new depth
// once the usual time for the move is spent, stretched while the best move
// keeps changing or the score falls, shortened while it stays).
#include <cstring>

#include "strong_internal.h"

static const int64_t POLL_INTERVAL = 1024;

void strong_count_node(strong_search &s) {
    if (++s.nodes < s.next_poll_node) return;
    if (s.node_limit > 0 && s.nodes >= s.node_limit) {
        s.stopped = 1;
        return;
    }
    s.next_poll_node = s.nodes + POLL_INTERVAL;
    if (s.node_limit > 0 && s.node_limit < s.next_poll_node) s.next_poll_node = s.node_limit;
    if (clock_diff_ms(get_ms(), s.deadline_ms) >= 0 || (s.stop_check && s.stop_check())) s.stopped = 1;
}

void strong_new_game(strong_search &s) {
    memset(s.history, 0, sizeof s.history);
    memset(s.counter_moves, 0, sizeof s.counter_moves);
    memset(s.stack, 0, sizeof s.stack);
    if (s.table) table_clear(*s.table);
}

static search_report report_of(const strong_search &s, int depth, int score, const int *line, int length) {
    search_report report;
    report.depth = depth;
    report.score = score;
    report.nodes = s.nodes;
    report.elapsed_ms = clock_diff_ms(get_ms(), s.start_ms);
    report.line = line;
    report.line_length = length;
    return report;
}

// [iterations the best move has stayed the same, up to 4]: the soft limit's
// scale in percent.
static const int STABILITY_SCALE[5] = {200, 130, 100, 80, 65};
// A score this much below the last depth's stretches the soft limit.
static const int SCORE_DROP = 30;
static const int SCORE_DROP_SCALE = 140;

search_result strong_best_move(strong_search &s, const search_limits &limits, search_reporter reporter) {
    int budget_ms = limits.time_budget_ms < search_testing.time_cap_ms ? limits.time_budget_ms : search_testing.time_cap_ms;
    if (budget_ms < 0) budget_ms = 0;
    int last_depth = limits.depth < search_testing.depth_cap ? limits.depth : search_testing.depth_cap;
    if (last_depth > STRONG_MAX_PLY - 1) last_depth = STRONG_MAX_PLY - 1;
    s.start_ms = get_ms();
    s.deadline_ms = clock_plus_ms(s.start_ms, budget_ms);
    s.nodes = 0;
    s.node_limit = limits.node_limit > 0 ? limits.node_limit : 0;
    s.next_poll_node = s.node_limit > 0 && s.node_limit < POLL_INTERVAL ? s.node_limit : POLL_INTERVAL;
    s.stopped = 0;
    s.stop_check = limits.stop_requested;
    s.root_filter = limits.root_moves;
    s.root_filter_count = limits.root_moves ? limits.root_move_count : 0;
    s.root_move = s.root_score = s.root_depth = s.root_line_length = 0;
    memset(s.stack, 0, sizeof s.stack);
    memset(s.pv_length, 0, sizeof s.pv_length);
    if (s.table) ++s.table->age;
    s.stack[0].in_check = side_in_check(side_to_move);

    int score = 0, stable_iterations = 0, last_move = 0;
    for (int depth = 1; depth <= last_depth; ++depth) {
        // 1. Aspiration: a window around the last score, widened on the
        // side where the search fails, until the score falls inside.
        int window = ASPIRATION_WINDOW, alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
        if (depth >= ASPIRATION_FIRST_DEPTH && score > -MATE_THRESHOLD && score < MATE_THRESHOLD) {
            alpha = score - window;
            beta = score + window;
        }
        s.iteration_depth = depth;
        int value;
        for (;;) {
            value = strong_negamax(s, alpha, beta, depth, 0, false);
            if (s.stopped) break;
            if (value <= alpha) {
                beta = (alpha + beta) / 2;
                alpha = value - window > -INFINITE_SCORE ? value - window : -INFINITE_SCORE;
            } else if (value >= beta) {
                beta = value + window < INFINITE_SCORE ? value + window : INFINITE_SCORE;
            } else {
                break;
            }
            window += window / 2;
        }
        if (s.stopped) break;
        int previous_score = score;
        score = value;
        if (reporter) reporter(report_of(s, depth, score, s.pv[0], s.pv_length[0]));

        // 2. The end: a depth limit, a mate found with the depth to prove
        // it, or the soft limit.
        if (depth == last_depth) break;
        int mate_plies = MATE_SCORE - (score < 0 ? -score : score);
        if (mate_plies < STRONG_MAX_PLY && depth >= mate_plies + 2) break;
        int move = s.pv_length[0] > 0 ? s.pv[0][0] : 0;
        stable_iterations = move == last_move ? stable_iterations + 1 : 0;
        last_move = move;
        if (limits.soft_time_ms >= 0) {
            long long scale = STABILITY_SCALE[stable_iterations < 4 ? stable_iterations : 4];
            if (depth > 1 && score < previous_score - SCORE_DROP) scale = scale * SCORE_DROP_SCALE / 100;
            if ((long long)clock_diff_ms(get_ms(), s.start_ms) * 100 >= limits.soft_time_ms * scale) break;
        }
    }

    search_result result;
    result.move = s.root_move;
    result.nodes = s.nodes;
    result.elapsed_ms = clock_diff_ms(get_ms(), s.start_ms);
    result.root_line = report_of(s, s.root_depth, s.root_score, s.root_line, s.root_line_length);
    return result;
}

bench_result run_strong_bench(strong_search &s, search_reporter reporter) {
    bench_result bench{0, 0};
    for (int run = 0; run < BENCH_RUNS; ++run) {
        // Timed from after the table is cleared: its memory is no search.
        strong_new_game(s);
        int start_ms = get_ms();
        bench.nodes = strong_best_move(s, search_limits{STRONG_BENCH_DEPTH, NO_TIME_LIMIT_MS}, reporter).nodes;
        int elapsed_ms = clock_diff_ms(get_ms(), start_ms);
        if (run == 0 || elapsed_ms < bench.best_ms) bench.best_ms = elapsed_ms;
    }
    return bench;
}
