// The iterative-deepening driver and its progress output.
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "../frontend/frontend.h"
#include "search.h"
#include "search_internal.h"

int time_budget_ms;
int depth_limit;
int search_depth_cap = INT_MAX;
int search_time_cap_ms = INT_MAX;
int search_start_ms;
std::jmp_buf search_resume_point;

// Prints one progress line: the console table row or xboard's thinking line.
static void print_progress(int output_mode, int depth, int score) {
    if (output_mode == 1) {
        printf("%3d  %9lld  %5d ", depth, (long long)node_count, score);
    } else {
        int elapsed_ms = (int)((uint32_t)get_ms() - (uint32_t)search_start_ms);
        printf("%d %d %d %lld", depth, score, elapsed_ms / 10, (long long)node_count);
    }
    for (int j = 0; j < pv_len[0]; ++j) printf(" %s", move_to_text(pv_table[0][j]));
    printf("\n");
    fflush(stdout);
}

void find_best_move(int output_mode) {
    search_aborted = 0;

    // The resume point of check_time's jump: take back every move the
    // abandoned search left on the board, and return without printing.
    if (setjmp(search_resume_point) != 0) {
        while (search_ply != 0) unmake_move();
        return;
    }

    int budget_ms = time_budget_ms < search_time_cap_ms ? time_budget_ms : search_time_cap_ms;
    // Any budget of 0 or less means "stop at the first clock poll"; one near
    // the bottom of the range would wrap to a deadline weeks ahead instead.
    if (budget_ms < 0) budget_ms = 0;
    int last_depth = depth_limit < search_depth_cap ? depth_limit : search_depth_cap;
    search_start_ms = get_ms();
    search_deadline_ms = (int)((uint32_t)search_start_ms + (uint32_t)budget_ms);
    search_ply = 0;
    node_count = 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(history_score, 0, sizeof history_score);

    if (output_mode == 1) printf("ply      nodes  score  pv\n");

    if (last_depth < 1) return;
    for (int depth = 1;; ++depth) {
        on_pv_path = 1;
        int score = alpha_beta(-MATE_SCORE, MATE_SCORE, depth);
        if (output_mode != 0) print_progress(output_mode, depth, score);
        if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) break;
        // Stop at the limit before the counter could pass the largest int.
        if (depth >= last_depth) break;
    }
}
