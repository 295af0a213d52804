/*
 * Runs the console inside the test process: its input comes from a memory stream, and descriptor 1
 * points at a temporary file that is read back afterwards. console_output() and xboard_output()
 * check the fixed opening text of such a run and return the rest. Descriptor 1 and input_stream
 * belong to the whole process, so runs must not overlap.
 */
#include "vorne_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "fuzz/harness.h"
#include "search/search.h"

std::string xboard_error(const std::string &word) {
    return "Erro (comando desconhecido): " + word + "\n";
}

std::string run_program(const std::string &input, int depth_cap, int time_cap_ms) {
    std::string buffer = input;
    FILE *in = fmemopen(buffer.data(), buffer.size(), "r");
    FILE *out = tmpfile();
    if (!in || !out) ADD_FAILURE() << "cannot open the test streams";
    if (!in || !out) return "";

    reset_engine_state();
    search_testing.depth_cap = depth_cap;
    search_testing.time_cap_ms = time_cap_ms;
    input_stream = in;
    // Text the tests have buffered must leave before descriptor 1 changes, or it would land in the
    // captured output.
    fflush(stdout);
    int saved_stdout = dup(1);
    dup2(fileno(out), 1);
    run_console();
    // Likewise the engine's last buffered text must reach the file before the old descriptor
    // returns.
    fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);
    input_stream = stdin;
    fclose(in);

    std::string output;
    rewind(out);
    for (int c; (c = getc(out)) != EOF;) output += (char)c;
    fclose(out);
    return output;
}

std::string console_output(const std::string &input) {
    std::string output = run_program(input);
    EXPECT_EQ(output.compare(0, BANNER.size(), BANNER), 0) << output;
    // EXPECT_EQ does not stop the function, and substr throws when it starts past the end, hence
    // the min.
    return output.substr(std::min(BANNER.size(), output.size()));
}

std::string xboard_output(const std::string &lines, int depth_cap, int time_cap_ms) {
    std::string output = run_program("xboard\n" + lines, depth_cap, time_cap_ms);
    EXPECT_EQ(output.compare(0, XBOARD_ENTRY.size(), XBOARD_ENTRY), 0) << output;
    return output.substr(std::min(XBOARD_ENTRY.size(), output.size()));
}

std::string announce() {
    testing::internal::CaptureStdout();
    announce_result();
    return testing::internal::GetCapturedStdout();
}

bool is_engine_move_line(const std::string &line) {
    // Five characters for "move ", four for the squares and the line end make 10, so a move with a
    // promotion letter does not match.
    return line.size() == 10 && line.compare(0, 5, "move ") == 0 && line[5] >= 'a' &&
           line[5] <= 'h' && line[6] >= '1' && line[6] <= '8' && line[7] >= 'a' &&
           line[7] <= 'h' && line[8] >= '1' && line[8] <= '8' && line[9] == '\n';
}

std::string repeat(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}
