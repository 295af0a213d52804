// Every variable of the search, and the reset that puts them back to their
// state at program start.
#include <climits>
#include <csetjmp>
#include <cstring>

#include "search_internal.h"

int search_ply;
gen_entry move_stack[MOVE_STACK_SIZE];
// make_move_list writes entry search_ply + 1, so a list may be made only while search_ply is at
// most PLY_LIMIT - 2.
int move_list_start[PLY_LIMIT];
int history_score[64][64];
int64_t node_count;
int pv_table[PLY_LIMIT][PLY_LIMIT];
int pv_len[PLY_LIMIT];
int on_pv_path;
int search_aborted;
int search_deadline_ms;
int search_start_ms;
int clock_has_ms;
int64_t next_poll_node;
int64_t node_limit;
int (*stop_check)();
const int *root_filter;
int root_filter_count;
int iteration_depth;
int root_line_score;
int root_line_depth;
search_test_settings search_testing;
std::jmp_buf search_resume_point;

// Goes variable by variable, so a global added above needs its own line here. It must not run
// during a search, whose move lists and return point it wipes.
void reset_search_state() {
    search_ply = 0;
    memset(move_stack, 0, sizeof move_stack);
    memset(move_list_start, 0, sizeof move_list_start);
    memset(history_score, 0, sizeof history_score);
    node_count = 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(pv_len, 0, sizeof pv_len);
    on_pv_path = search_aborted = 0;
    search_deadline_ms = search_start_ms = 0;
    clock_has_ms = 0;
    next_poll_node = node_limit = 0;
    stop_check = nullptr;
    root_filter = nullptr;
    root_filter_count = 0;
    iteration_depth = root_line_score = root_line_depth = 0;
    search_testing = search_test_settings{};
    // A zeroed buffer is no valid jump target: find_best_move has to set it again before
    // check_time may jump.
    memset(&search_resume_point, 0, sizeof search_resume_point);
}
