// Every variable of the search, and the reset that puts them back to their
// state at program start.
#include <climits>
#include <csetjmp>
#include <cstring>

#include "search.h"
#include "search_internal.h"

int64_t node_count;
int pv_table[PLY_LIMIT][PLY_LIMIT];
int pv_len[PLY_LIMIT];
int on_pv_path;
int search_aborted;
int search_deadline_ms;
int search_start_ms;
int clock_has_ms;
int clock_offset_ms;
int64_t next_poll_node;
int64_t node_limit;
int (*stop_check)();
const int *root_filter;
int root_filter_count;
int iteration_depth;
int root_line_score;
int root_line_depth;
int search_depth_cap = INT_MAX;
int search_time_cap_ms = INT_MAX;
std::jmp_buf search_resume_point;

void reset_search_state() {
    node_count = 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(pv_len, 0, sizeof pv_len);
    on_pv_path = search_aborted = 0;
    search_deadline_ms = search_start_ms = 0;
    clock_has_ms = clock_offset_ms = 0;
    next_poll_node = node_limit = 0;
    stop_check = nullptr;
    root_filter = nullptr;
    root_filter_count = 0;
    iteration_depth = root_line_score = root_line_depth = 0;
    search_depth_cap = INT_MAX;
    search_time_cap_ms = INT_MAX;
    memset(&search_resume_point, 0, sizeof search_resume_point);
}
