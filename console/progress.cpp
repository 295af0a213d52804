// The search's progress as each front end prints it: the console table
// (also the benchmark's) and xboard's thinking lines.
#include "../rules/rules.h"
#include "console.h"

void print_console_header() { printf("ply      nodes  score  pv\n"); }

// The moves of the line, each after a blank, then the line end, flushed.
static void print_line_and_flush(const search_report &report) {
    for (int j = 0; j < report.line_length; ++j) printf(" %s", move_to_text(report.line[j]));
    printf("\n");
    fflush(stdout);
}

// Depth, cumulative nodes and score in columns of 3, 9 and 5.
void report_console_row(const search_report &report) {
    printf("%3d  %9lld  %5d ", report.depth, (long long)report.nodes, report.score);
    print_line_and_flush(report);
}

// Depth, score, centiseconds and nodes: the order of xboard's thinking output.
void report_xboard_line(const search_report &report) {
    printf("%d %d %d %lld", report.depth, report.score, report.elapsed_ms / 10, (long long)report.nodes);
    print_line_and_flush(report);
}
