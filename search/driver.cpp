// The iterative-deepening driver.
#include <csetjmp>
#include <cstring>

#include "search_internal.h"

// The root's line with this depth and score, and the search's figures now.
static search_report root_report(int depth, int score) {
    search_report report;
    report.depth = depth;
    report.score = score;
    report.nodes = node_count;
    report.elapsed_ms = clock_diff_ms(get_ms(), search_start_ms);
    report.line = pv_table[0];
    report.line_length = pv_len[0];
    return report;
}

// The search's figures at its end, with the move it chose.
static search_result result_of(int move) {
    search_result result;
    result.move = move;
    result.nodes = node_count;
    result.elapsed_ms = clock_diff_ms(get_ms(), search_start_ms);
    result.root_line = root_report(root_line_depth, root_line_score);
    return result;
}

search_result find_best_move(const search_limits &limits, search_reporter reporter) {
    search_aborted = 0;

    // The resume point of check_time's jump: take back every move the
    // abandoned search left on the board, and return without reporting. The
    // move is the best root move recorded so far.
    if (setjmp(search_resume_point) != 0) {
        for (; search_ply > 0; --search_ply) unmake_move();
        return result_of(pv_table[0][0]);
    }

    int budget_ms = limits.time_budget_ms < search_testing.time_cap_ms ? limits.time_budget_ms : search_testing.time_cap_ms;
    // Any budget of 0 or less means "stop at the first clock poll"; one near
    // the bottom of the range would wrap to a deadline weeks ahead instead.
    if (budget_ms < 0) budget_ms = 0;
    int last_depth = limits.depth < search_testing.depth_cap ? limits.depth : search_testing.depth_cap;
    search_start_ms = get_ms();
    search_deadline_ms = clock_plus_ms(search_start_ms, budget_ms);
    search_ply = 0;
    move_list_start[0] = 0;
    node_count = 0;
    node_limit = limits.node_limit > 0 ? limits.node_limit : 0;
    schedule_next_poll();
    stop_check = limits.stop_requested;
    root_filter = limits.root_moves;
    root_filter_count = limits.root_moves ? limits.root_move_count : 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(history_score, 0, sizeof history_score);
    root_line_depth = 0;

    for (int depth = 1; depth <= last_depth; ++depth) {
        if (depth > 1 && limits.iteration_start_limit_ms >= 0 &&
            clock_diff_ms(get_ms(), search_start_ms) >= limits.iteration_start_limit_ms)
            break;
        on_pv_path = 1;
        iteration_depth = depth;
        int score = alpha_beta(-MATE_SCORE, MATE_SCORE, depth);
        if (reporter) reporter(root_report(depth, score));
        if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) break;
        // Stop at the limit before the counter could pass the largest int.
        if (depth == last_depth) break;
    }
    return result_of(pv_table[0][0]);
}
