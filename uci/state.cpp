// Every variable of the UCI front end, and the reset that puts them back to
// their state at program start.
#include "uci.h"

int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
int uci_debug;
char log_path[LOG_PATH_SIZE];
FILE *log_file;
int log_file_allowed = 1;
uci_search_hooks search_hooks;
void (*line_written_hook)(const char *line);

void reset_uci_state() {
    move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    uci_debug = 0;
    log_path[0] = '\0';
    open_log();  // closes any log
    log_file_allowed = 1;
    line_written_hook = nullptr;
    search_hooks = uci_search_hooks{};
    reset_session_state();
}
