// Every variable of the front ends, and the reset that puts them back to
// their state at program start.
#include "console.h"
#include "console_internal.h"

FILE *input_stream = stdin;
int time_budget_ms;
int depth_limit;
int console_engine_side;
int xboard_engine_side;
int xboard_post_mode;

void reset_console_state() {
    input_stream = stdin;
    time_budget_ms = depth_limit = 0;
    console_engine_side = xboard_engine_side = xboard_post_mode = 0;
}
