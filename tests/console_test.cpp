// vorne's front ends, the console and xboard mode, run as the program runs
// them: the result lines that both write (announce_result), the limit
// commands st, sd and time with their clamps, and the input readers at and
// past 255 characters, with odd bytes in them.
//
// A write past the end of a reader's buffer is caught by the sanitizer
// build, whose AddressSanitizer guards every global array; these tests feed
// the readers up to each end so that such a write would happen if a bound
// were missing.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz/harness.h"
#include "rules/rules.h"
#include "search/search.h"
#include "support/positions.h"
#include "support/vorne_output.h"

namespace {

// ---- announce_result -----------------------------------------------------------

struct result_case {
    const char *name;
    const char *fen;
    const char *moves;
    std::string line;
};

// Test listings show the case name rather than its bytes.
void PrintTo(const result_case &c, std::ostream *os) { *os << c.name; }

class AnnounceResult : public ::testing::TestWithParam<result_case> {};

TEST_P(AnnounceResult, WritesExactlyThisLineAndChangesNothing) {
    const result_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    ASSERT_TRUE(play_moves(c.moves));
    const game_snapshot before = game_snapshot::now();
    EXPECT_EQ(announce(), c.line);
    EXPECT_TRUE(game_snapshot::now() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Results, AnnounceResult,
    ::testing::Values(
        result_case{"white_mated", START_FEN, "f2f3 e7e5 g2g4 d8h4", WHITE_MATED},
        result_case{"black_mated", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "", BLACK_MATED},
        result_case{"black_mated_after_moves", START_FEN, "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7", BLACK_MATED},
        result_case{"black_stalemated", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", "", STALEMATE},
        result_case{"white_stalemated", "7k/8/8/8/8/8/5q2/7K w - - 0 1", "", STALEMATE},
        result_case{"check_with_a_reply", START_FEN, "e2e4 f7f6 d1h5", ""},
        result_case{"game_goes_on", START_FEN, "e2e4", ""},
        result_case{"clock_99", "4k3/8/8/8/8/8/8/4K2R w - - 99 80", "", ""},
        result_case{"clock_100", "4k3/8/8/8/8/8/8/4K2R w - - 100 80", "", FIFTY_MOVES},
        result_case{"clock_150", "4k3/8/8/8/8/8/8/4K2R w - - 150 80", "", FIFTY_MOVES},
        result_case{"clock_reaches_100_by_a_move", "4k3/8/8/8/8/8/8/4K2R w - - 99 80", "h1h2", FIFTY_MOVES},
        // Mate and stalemate come before the fifty-move draw.
        result_case{"mate_over_fifty", "k7/1Q6/1K6/8/8/8/8/8 b - - 100 80", "", BLACK_MATED},
        result_case{"stalemate_over_fifty", "k7/8/1Q6/8/8/8/8/7K b - - 120 90", "", STALEMATE}),
    [](const ::testing::TestParamInfo<result_case> &param) { return std::string(param.param.name); });

// The knights go out and back; the start placement's fourth appearance (ply
// 12) is the first count of 3, and the fifth (ply 16) counts 4. Starting the
// clock at 96 puts the fifty-move rule in force from ply 4 on.
TEST(AnnounceResultLines, RepetitionNeedsACountOfExactlyThreeAndBeatsFiftyMoves) {
    struct dance_case {
        int start_clock;
        std::string expected[17];  // by game_ply, 1..16
    };
    std::vector<dance_case> cases(2);
    cases[0].start_clock = 0;
    cases[1].start_clock = 96;
    for (int ply = 1; ply <= 16; ++ply) {
        const bool repeated = ply >= 12 && ply <= 15;
        cases[0].expected[ply] = repeated ? REPETITION : "";
        cases[1].expected[ply] = repeated ? REPETITION : ply >= 4 ? FIFTY_MOVES : "";
    }
    for (const dance_case &c : cases) {
        std::string fen = START_FEN;
        ASSERT_TRUE(load_fen(fen.replace(fen.size() - 3, 1, std::to_string(c.start_clock))));
        for (int ply = 1; ply <= 16; ++ply) {
            SCOPED_TRACE("clock from " + std::to_string(c.start_clock) + ", ply " + std::to_string(ply));
            ASSERT_EQ(type_move(KNIGHTS_DANCE[(ply - 1) % 4]), 1);
            EXPECT_EQ(announce(), c.expected[ply]);
        }
    }
}

// The count reads only the moves of the history; a dance played before the
// position was set up stands in for a repetition of a mate or a stalemate.
TEST(AnnounceResultLines, MateAndStalemateComeBeforeRepetition) {
    struct precedence_case {
        const char *fen;
        std::string line;
    };
    const precedence_case cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 100 80", BLACK_MATED},
        {"k7/8/1Q6/8/8/8/8/7K b - - 100 80", STALEMATE},
    };
    for (const precedence_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(START_FEN));
        for (int ply = 0; ply < 12; ++ply) ASSERT_TRUE(play_moves(KNIGHTS_DANCE[ply % 4]));
        ASSERT_TRUE(load_fen(c.fen));
        game_ply = 12;
        ASSERT_EQ(count_repetitions(), 3);
        EXPECT_EQ(announce(), c.line);
    }
}

// ---- The limit commands: st, sd and time -------------------------------------

struct limit_case {
    front_end front;
    const char *input;
    int budget_ms;
    int depth;
};

const int START_BUDGET_MS = NO_TIME_LIMIT_MS;
const int START_DEPTH = DEFAULT_DEPTH_LIMIT;

// The budget and depth each input leaves behind. Products beyond the int
// range clamp to its top, or to 0 below it; a number with too many digits
// saturates first. No readable number, or end of input, changes nothing.
const limit_case LIMIT_CASES[] = {
    {front_end::console, "st 1431655", 1431655 * 1500, 64},
    {front_end::console, "st 1431656", INT_MAX, 64},
    {front_end::console, "st 99999999999999999999", INT_MAX, 64},
    {front_end::console, "st -1431655", -1431655 * 1500, 64},
    {front_end::console, "st -1431656", 0, 64},
    {front_end::console, "st -99999999999999999999", 0, 64},
    {front_end::console, "st 0", 0, 64},
    {front_end::console, "st -1", -1500, 64},
    {front_end::console, "st\r\n5\r\n", 7500, 64},
    {front_end::console, "sd 2147483647", START_BUDGET_MS, INT_MAX},
    {front_end::console, "sd -2147483649", START_BUDGET_MS, INT_MIN},
    {front_end::console, "st", START_BUDGET_MS, START_DEPTH},
    {front_end::console, "sd \n\n  ", START_BUDGET_MS, START_DEPTH},
    {front_end::console, "st -", START_BUDGET_MS, START_DEPTH},
    {front_end::console, "sd +", START_BUDGET_MS, START_DEPTH},
    {front_end::console, "st 7", 10500, 64},
    {front_end::xboard, "st 1431656\n", INT_MAX, 64},
    {front_end::xboard, "st -1431656\n", 0, 64},
    {front_end::xboard, "time 214748364\n", 2147483640 / 30, 64},
    {front_end::xboard, "time 214748365\n", INT_MAX / 30, 64},
    {front_end::xboard, "time 99999999999\n", INT_MAX / 30, 64},
    {front_end::xboard, "time -214748364\n", -2147483640 / 30, 64},
    {front_end::xboard, "time -214748365\n", 0, 64},
    {front_end::xboard, "time -99999999999\n", 0, 64},
    {front_end::xboard, "time 2\n", 0, 64},
    {front_end::xboard, "time -2\n", 0, 64},
    {front_end::xboard, "st 5\r\n", 7500, 64},
    {front_end::xboard, "sd -2147483649\n", START_BUDGET_MS, INT_MIN},
    {front_end::xboard, "st", START_BUDGET_MS, START_DEPTH},
    {front_end::xboard, "sd\n", START_BUDGET_MS, START_DEPTH},
    {front_end::xboard, "time\n", START_BUDGET_MS, START_DEPTH},
    {front_end::xboard, "time x\n", START_BUDGET_MS, START_DEPTH},
    {front_end::xboard, " st 5\n", START_BUDGET_MS, START_DEPTH},
    {front_end::xboard, "sd 9", START_BUDGET_MS, 9},
};

TEST(LimitCommands, CommandsClampSaturateOrChangeNothing) {
    for (const limit_case &c : LIMIT_CASES) {
        SCOPED_TRACE(c.input);
        if (c.front == front_end::console)
            console_output(c.input);
        else
            xboard_output(c.input);
        EXPECT_EQ(time_budget_ms, c.budget_ms);
        EXPECT_EQ(depth_limit, c.depth);
    }
}

TEST(LimitCommands, EndOfInputInsideALimitCommandEndsTheConsoleQuietly) {
    EXPECT_EQ(console_output("st"), PROMPT + PROMPT);
    EXPECT_EQ(console_output("sd -"), PROMPT + PROMPT);
    EXPECT_EQ(console_output("st x"), PROMPT + PROMPT + ILLEGAL + PROMPT);
}

// ---- Tokens and lines at 255 characters -----------------------------------

struct text_case {
    const char *what;
    std::string input;
    std::string output;
};

TEST(InputLimits, ConsoleTokensSplitAfter255Characters) {
    const std::string x255(255, 'x');
    const text_case cases[] = {
        {"255 characters, then a command", x255 + " sai", PROMPT + ILLEGAL + PROMPT + BYE},
        {"the 256th character starts the next token", x255 + "sai", PROMPT + ILLEGAL + PROMPT + BYE},
        {"256 characters", x255 + "x sai", repeat(PROMPT + ILLEGAL, 2) + PROMPT + BYE},
        {"a word across the boundary", std::string(254, 'x') + "sai",
         repeat(PROMPT + ILLEGAL, 2) + PROMPT},
        {"5000 characters: 19 full pieces and one of 155", std::string(5000, 'x'),
         repeat(PROMPT + ILLEGAL, 20) + PROMPT},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_output(c.input), c.output);
    }
}

TEST(InputLimits, XboardLinesAreReadIn255CharacterPieces) {
    const std::string x255(255, 'x');
    const text_case cases[] = {
        {"254 characters and the line end", std::string(254, 'x') + "\n",
         xboard_error(std::string(254, 'x'))},
        {"255 characters: the line end alone is a blank piece", x255 + "\n", xboard_error(x255)},
        {"256 characters", x255 + "x\n", xboard_error(x255) + xboard_error("x")},
        {"a command in the second piece", x255 + "quit\ne2e4\n", xboard_error(x255)},
        {"a word across the boundary", std::string(250, ' ') + "helloworld\n",
         xboard_error("hello") + xboard_error("world")},
        {"a move in each piece", "e2e4" + std::string(251, ' ') + "e7e5\ne7e5\n",
         xboard_error("e7e5")},
        {"3000 characters: 11 full pieces and one of 195", std::string(3000, 'z') + "\n",
         repeat(xboard_error(std::string(255, 'z')), 11) + xboard_error(std::string(195, 'z'))},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xboard_output(c.input), c.output);
    }
}

// ---- NUL, control and high bytes, CR-LF -------------------------------------

TEST(InputLimits, OddBytesInTokens) {
    using namespace std::string_literals;
    const text_case cases[] = {
        {"a NUL inside a move", "e2\0e4 sai"s, PROMPT + ILLEGAL + PROMPT + BYE},
        {"vertical tab and form feed separate", "e2e4\ve7e5\fsai", repeat(PROMPT, 3) + BYE},
        {"control and high bytes are token characters", "\x01sai \x7fsai s\xe1i\xff sai",
         repeat(PROMPT + ILLEGAL, 3) + PROMPT + BYE},
        {"xboard mid-line: the rest is xboard's first line", "e2e4 xboard e2e4\r\nfoo\n",
         PROMPT + PROMPT + "\n" + xboard_error("e2e4") + xboard_error("foo")},
        {"xboard with CR-LF: its first line is blank", "xboard\r\ne2e4\r\ne2e4\n",
         PROMPT + "\n" + xboard_error("e2e4")},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_output(c.input), c.output);
    }
}

TEST(InputLimits, OddBytesInXboardLines) {
    using namespace std::string_literals;
    const text_case cases[] = {
        {"CR-LF line ends", "e2e4\r\ne2e4\r\nnew\r\nquit\r\n", xboard_error("e2e4")},
        {"quit cut by a NUL still quits", "quit\0x\nfoo\n"s, ""},
        {"control bytes make a word", "\x01\x02\nfoo\x7f\n", xboard_error("\x01\x02") +
                                                                xboard_error("foo\x7f")},
        {"bytes above 127 make a word", "\xe9t\xe9 x\n", xboard_error("\xe9t\xe9")},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(xboard_output(c.input), c.output);
    }
}

}  // namespace
