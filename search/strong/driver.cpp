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
    bool late = clock_diff_ms(get_ms(), s.deadline_ms) >= 0 && !(s.ponder_check && s.ponder_check());
    if (late || (s.stop_check && s.stop_check())) s.stopped = 1;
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

// The root moves the search may play: legal, and among searchmoves if given.
static int allowed_root_moves(const strong_search &s) {
    int legal[MAX_GENERATED_MOVES];
    int count = legal_moves(legal), allowed = 0;
    for (int i = 0; i < count; ++i) {
        bool listed = s.root_filter_count == 0;
        for (int j = 0; j < s.root_filter_count && !listed; ++j) listed = s.root_filter[j] == legal[i];
        allowed += listed;
    }
    return allowed;
}

// Line k of the depth just searched, from the root's principal variation.
static void keep_line(strong_search &s, root_pv_line &line, int score) {
    line.score = score;
    line.depth = s.iteration_depth;
    line.seldepth = s.seldepth > s.iteration_depth ? s.seldepth : s.iteration_depth;
    line.length = s.pv_length[0];
    for (int j = 0; j < line.length; ++j) line.moves[j] = s.pv[0][j];
}

// The lines of a finished depth, best first (a later line may score above
// an earlier one when the search is unstable); the root's move follows.
static void settle_lines(strong_search &s, root_pv_line *next, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && next[j].score > next[j - 1].score; --j) {
            root_pv_line swap = next[j];
            next[j] = next[j - 1];
            next[j - 1] = swap;
        }
    for (int i = 0; i < count; ++i) s.lines[i] = next[i];
    s.line_count = count;
    s.root_move = next[0].moves[0];
    s.root_score = next[0].score;
    s.root_depth = next[0].depth;
    s.root_line_length = next[0].length;
    for (int j = 0; j < next[0].length; ++j) s.root_line[j] = next[0].moves[j];
}

void strong_set_multi_pv(strong_search &s, int lines) {
    s.multi_pv = lines < 1 ? 1 : lines > MAX_MULTI_PV ? MAX_MULTI_PV : lines;
}

// One search of the root at this depth, in an aspiration window around the
// expected score (none before ASPIRATION_FIRST_DEPTH or near a mate).
static int search_root(strong_search &s, int depth, int expected, bool expected_known) {
    int window = ASPIRATION_WINDOW, alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    if (expected_known && depth >= ASPIRATION_FIRST_DEPTH && expected > -MATE_THRESHOLD && expected < MATE_THRESHOLD) {
        alpha = expected - window;
        beta = expected + window;
    }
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
    return value;
}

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
    s.ponder_check = limits.pondering;
    s.root_filter = limits.root_moves;
    s.root_filter_count = limits.root_moves ? limits.root_move_count : 0;
    s.root_move = s.root_score = s.root_depth = s.root_line_length = 0;
    s.pv_index = s.excluded_count = s.line_count = 0;
    memset(s.stack, 0, sizeof s.stack);
    memset(s.pv_length, 0, sizeof s.pv_length);
    if (s.table) ++s.table->age;
    s.stack[0].in_check = side_in_check(side_to_move);

    // Several lines: MultiPV, or the candidates a weakened level chooses
    // among; never more than there are moves to play.
    const level_state &level = s.level;
    int wanted = s.multi_pv > 1 ? s.multi_pv : 1;
    const int reported = wanted;
    if (level.active) {
        if (level.settings.candidates > wanted) wanted = level.settings.candidates;
        if (level.settings.depth < last_depth) last_depth = level.settings.depth;
        // A mate in one is played before anything else is looked at.
        int mate = level.settings.guards_mate ? level_mating_move(s) : 0;
        if (mate != 0) {
            s.root_move = s.root_line[0] = mate;
            s.root_line_length = s.root_depth = 1;
            s.root_score = MATE_SCORE - 1;
            last_depth = 0;
            if (reporter) reporter(report_of(s, 1, s.root_score, s.root_line, 1));
        }
    }
    // With no move at all (mate, stalemate) one line says so.
    int allowed = wanted > 1 || reported > 1 ? allowed_root_moves(s) : 1;
    if (wanted > allowed) wanted = allowed > 0 ? allowed : 1;
    root_pv_line next[MAX_MULTI_PV];

    int score = 0, stable_iterations = 0, last_move = 0;
    for (int depth = 1; depth <= last_depth; ++depth) {
        // A weakened level's node budget counts from the second depth, so
        // that it always has a move of its own.
        if (level.active && depth == 2) {
            if (s.node_limit == 0 || level.settings.nodes < s.node_limit) s.node_limit = level.settings.nodes;
            if (s.nodes >= s.node_limit) break;
            if (s.next_poll_node > s.node_limit) s.next_poll_node = s.node_limit;
        }
        s.iteration_depth = depth;
        int value = 0;
        const bool single = (wanted == 1 && reported == 1) || allowed == 0;
        if (single) {
            // 1. Aspiration: a window around the last score, widened on
            // the side where the search fails, until the score falls inside.
            value = search_root(s, depth, score, true);
            if (s.stopped) break;
        } else {
            // 1. Each line in turn, the moves of the lines before it left
            // out, each in a window around its own last score.
            s.excluded_count = 0;
            for (int k = 0; k < wanted && !s.stopped; ++k) {
                s.pv_index = k;
                s.seldepth = 0;
                int line_score = search_root(s, depth, k < s.line_count ? s.lines[k].score : 0, k < s.line_count);
                if (s.stopped) break;
                keep_line(s, next[k], line_score);
                s.excluded[s.excluded_count++] = next[k].moves[0];
            }
            s.pv_index = s.excluded_count = 0;
            if (s.stopped) break;
            settle_lines(s, next, wanted);
            value = s.lines[0].score;
        }
        int previous_score = score;
        score = value;
        if (reporter && single) {
            reporter(report_of(s, depth, score, s.pv[0], s.pv_length[0]));
        } else if (reporter) {
            // A level may search more lines than MultiPV shows.
            int shown = reported < s.line_count ? reported : s.line_count;
            for (int k = 0; k < shown; ++k) {
                const root_pv_line &line = s.lines[k];
                search_report report = report_of(s, depth, line.score, line.moves, line.length);
                if (reported > 1) {
                    report.multipv = k + 1;
                    report.seldepth = line.seldepth;
                }
                reporter(report);
            }
        }

        // 2. The end: a depth limit, a mate found with the depth to prove
        // it, or the soft limit.
        if (depth == last_depth) break;
        int mate_plies = MATE_SCORE - (score < 0 ? -score : score);
        if (mate_plies < STRONG_MAX_PLY && depth >= mate_plies + 2) break;
        int move = !single ? s.lines[0].moves[0] : s.pv_length[0] > 0 ? s.pv[0][0] : 0;
        stable_iterations = move == last_move ? stable_iterations + 1 : 0;
        last_move = move;
        if (limits.soft_time_ms >= 0 && !(s.ponder_check && s.ponder_check())) {
            long long scale = STABILITY_SCALE[stable_iterations < 4 ? stable_iterations : 4];
            if (depth > 1 && score < previous_score - SCORE_DROP) scale = scale * SCORE_DROP_SCALE / 100;
            if ((long long)clock_diff_ms(get_ms(), s.start_ms) * 100 >= limits.soft_time_ms * scale) break;
        }
    }

    search_result result;
    result.move = s.root_move;
    if (level.active && s.line_count > 0 && s.root_line_length > 0 && !(s.root_score >= MATE_SCORE - 1)) {
        int chosen = level_choose_move(s);
        if (chosen != 0 && chosen != s.root_move) {
            for (int k = 0; k < s.line_count; ++k)
                if (s.lines[k].moves[0] == chosen) {
                    s.root_score = s.lines[k].score;
                    s.root_line_length = s.lines[k].length;
                    for (int j = 0; j < s.lines[k].length; ++j) s.root_line[j] = s.lines[k].moves[j];
                }
            if (s.root_line[0] != chosen) {
                s.root_line[0] = chosen;
                s.root_line_length = 1;
            }
            result.move = s.root_move = chosen;
        }
    }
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
