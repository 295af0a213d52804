// The edges of VORNE's fixed tables and of its input readers: the last entries
// of the game history, a move stack with no room left, the last ply of the
// per-ply tables, budgets whose products leave 32 bits, the largest depth,
// and tokens and lines at and past 255 characters with odd bytes in them.
//
// Writes past the end of a table are caught by the sanitizer build, whose
// AddressSanitizer guards every global array; these tests drive the engine up
// to each end so that such a write would happen if a bound were missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "fen.h"
#include "console/console.h"
#include "fuzz/harness.h"
#include "rules/rules.h"
#include "search/search_internal.h"

namespace {

const std::string BANNER =
    "\nVORNE - programa de xadrez \nversao 1.0 \nAviso: sem garantia de qualquer tipo.\n\n"
    "Ajuda: digite \"ajuda\" para ver os comandos.\n\n";
const std::string PROMPT = "VORNE> ";
// What the console writes for "xboard" before xboard mode reads its first line.
const std::string XBOARD_ENTRY = BANNER + PROMPT + "\n";
const std::string ILLEGAL = "movimento ilegal.\n";
const std::string BYE = "Share and enjoy!\n";

std::string xboard_error(const std::string &word) {
    return "Erro (comando desconhecido): " + word + "\n";
}

// Runs the whole program from a fresh state on input and returns everything
// it wrote to standard output. The caps bound searches where a test needs it.
std::string run_program(const std::string &input, int depth_cap = INT_MAX,
                        int time_cap_ms = INT_MAX) {
    std::string buffer = input;
    FILE *in = fmemopen(buffer.data(), buffer.size(), "r");
    FILE *out = tmpfile();
    if (!in || !out) ADD_FAILURE() << "cannot open the test streams";
    if (!in || !out) return "";

    reset_engine_state();
    search_testing.depth_cap = depth_cap;
    search_testing.time_cap_ms = time_cap_ms;
    input_stream = in;
    fflush(stdout);
    int saved_stdout = dup(1);
    dup2(fileno(out), 1);
    run_console();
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

// What the console writes after its banner.
std::string console_output(const std::string &input) {
    std::string output = run_program(input);
    EXPECT_EQ(output.compare(0, BANNER.size(), BANNER), 0) << output;
    return output.substr(std::min(BANNER.size(), output.size()));
}

// What xboard mode writes after its entry, for the lines that follow "xboard".
std::string xboard_output(const std::string &lines, int depth_cap = INT_MAX,
                          int time_cap_ms = INT_MAX) {
    std::string output = run_program("xboard\n" + lines, depth_cap, time_cap_ms);
    EXPECT_EQ(output.compare(0, XBOARD_ENTRY.size(), XBOARD_ENTRY), 0) << output;
    return output.substr(std::min(XBOARD_ENTRY.size(), output.size()));
}

// "move e2e4\n": the engine's reply, a move in coordinate text.
bool is_engine_move_line(const std::string &line) {
    return line.size() == 10 && line.compare(0, 5, "move ") == 0 && line[5] >= 'a' &&
           line[5] <= 'h' && line[6] >= '1' && line[6] <= '8' && line[7] >= 'a' &&
           line[7] <= 'h' && line[8] >= '1' && line[8] <= '8' && line[9] == '\n';
}

std::string repeat(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// ---- The game history's last entries ---------------------------------------

// Knight moves out and back: plies of a game that never ends by itself.
std::string knight_shuffle_lines(int plies) {
    static const char *const cycle[4] = {"b1c3", "b8c6", "c3b1", "c6b8"};
    std::string lines;
    for (int ply = 0; ply < plies; ++ply) lines += std::string(cycle[ply % 4]) + "\n";
    return lines;
}

// The text after the first error line for word, where a test's marker stands.
std::string output_after_marker(const std::string &output, const std::string &word) {
    size_t at = output.find(xboard_error(word));
    EXPECT_NE(at, std::string::npos) << "no marker in the output";
    return at == std::string::npos ? "" : output.substr(at + xboard_error(word).size());
}

const std::string FIFTY_MOVES = "1/2-1/2 {empate - regra dos 50 lances}\n";

TEST(GameHistoryLimit, XboardTakesThe799thPlyThenRefusesMovesAndTheEngineFindsNone) {
    // 798 plies leave White to move with the knights on c3 and c6.
    std::string output = xboard_output(knight_shuffle_lines(798) +
                                       "limit\n"
                                       "c3b1\n"    // ply 799: still accepted
                                       "c6b8\n"    // legal, but the history is full
                                       "go\n"      // the engine takes Black: no move
                                       "hint\n"    // no move either, so nothing
                                       "e7e5\n"    // refused as well
                                       "quit\n");
    EXPECT_EQ(output_after_marker(output, "limit"),
              FIFTY_MOVES + xboard_error("c6b8") + xboard_error("e7e5"));
    EXPECT_EQ(game_ply, 799);
    EXPECT_EQ(side_to_move, BLACK);
}

TEST(GameHistoryLimit, XboardEngineMovesAtPly798AndIsThenRefusedLikeTheGui) {
    std::string output = xboard_output(knight_shuffle_lines(798) +
                                       "limit\n"
                                       "go\n"     // the engine plays White's 799th ply
                                       "c6b8\n"   // then Black's move is refused
                                       "quit\n");
    // Every reply at ply 799 is a static evaluation, so which move the
    // engine picks is the evaluation's business; only the shape is checked.
    std::string tail = output_after_marker(output, "limit");
    ASSERT_GE(tail.size(), 10u) << tail;
    EXPECT_TRUE(is_engine_move_line(tail.substr(0, 10))) << tail;
    std::string rest = tail.substr(10);
    if (rest.compare(0, FIFTY_MOVES.size(), FIFTY_MOVES) == 0) rest = rest.substr(FIFTY_MOVES.size());
    EXPECT_EQ(rest, xboard_error("c6b8"));
    EXPECT_EQ(game_ply, 799);
}

// ---- Move stack and per-ply tables -----------------------------------------

// Best of -evaluate() over the legal moves: the root's score when every
// child node ends at once with its static evaluation.
int one_ply_score() {
    std::vector<int> moves(MAX_GENERATED_MOVES);
    moves.resize(legal_moves(moves.data()));
    int best = -MATE_SCORE;
    for (int move : moves) {
        make_move(move);
        best = std::max(best, -evaluate());
        unmake_move();
    }
    return best;
}

// Calls a search node directly, with the clock far from its deadline.
void prepare_direct_search(int ply, int list_start) {
    node_count = 0;
    on_pv_path = 0;
    search_deadline_ms = (int)((uint32_t)get_ms() + (uint32_t)NO_TIME_LIMIT_MS);
    search_ply = ply;
    move_list_start[ply] = list_start;
}

struct table_edge {
    const char *what;
    int ply;
    int list_start;
    bool children_static;  // true: the root list fits and its children end at once
};

// Depth 3 from the start position without castling rights (castling entries
// are listed from the rights alone, so with them the list has 22), with the
// root's list placed at the given ply and stack index: 20 moves, no captures.
void start_without_castling_rights() {
    ASSERT_TRUE(load_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"));
}
const table_edge TABLE_EDGES[] = {
    {"room for exactly the root's 20 moves", 0, MOVE_STACK_SIZE - 20, true},
    {"one entry short of the root's list", 0, MOVE_STACK_SIZE - 19, false},
    {"no room at all", 0, MOVE_STACK_SIZE, false},
    {"root at ply 62, children at the last ply", PLY_LIMIT - 2, 0, true},
    {"root at the last ply", PLY_LIMIT - 1, 0, false},
};

TEST(TableLimits, SearchNodesWithoutRoomReturnTheStaticEvaluation) {
    for (const table_edge &edge : TABLE_EDGES) {
        SCOPED_TRACE(edge.what);
        start_without_castling_rights();
        int expected = edge.children_static ? one_ply_score() : evaluate();
        position_snapshot before = take_snapshot();

        prepare_direct_search(edge.ply, edge.list_start);
        int score = alpha_beta(-MATE_SCORE, MATE_SCORE, 3);

        EXPECT_EQ(score, expected);
        EXPECT_EQ(search_ply, edge.ply);
        search_ply = 0;
        EXPECT_TRUE(take_snapshot() == before);
        // A root that could not search records no line.
        if (!edge.children_static) {
            EXPECT_EQ(pv_len[edge.ply], edge.ply);
        }
        if (edge.ply == 0) {
            EXPECT_LE(move_list_start[1], MOVE_STACK_SIZE);
        }
    }
}

TEST(TableLimits, CaptureSearchWithoutRoomStandsPat) {
    // White's pawn takes a free queen when there is room to list the capture.
    ASSERT_TRUE(load_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1"));
    int stand_pat = evaluate();

    prepare_direct_search(0, MOVE_STACK_SIZE - 1);
    EXPECT_GT(capture_search(-MATE_SCORE, MATE_SCORE), stand_pat);

    prepare_direct_search(0, MOVE_STACK_SIZE);
    EXPECT_EQ(capture_search(-MATE_SCORE, MATE_SCORE), stand_pat);
    move_list_start[0] = 0;
}

TEST(TableLimits, FullHistoryScoresStayAtTheirCeiling) {
    // The ceiling leaves room for the principal-variation bonus; a search
    // that rewards every move must neither pass it nor wrap around.
    const int ceiling = INT_MAX - PV_BONUS;
    ASSERT_TRUE(load_fen(START_FEN));
    for (auto &row : history_score)
        for (int &score : row) score = ceiling;
    memset(pv_table, 0, sizeof pv_table);
    std::vector<int> moves(MAX_GENERATED_MOVES);
    ASSERT_GT(legal_moves(moves.data()), 0);
    pv_table[0][0] = moves[0];  // followed, so it gets the bonus

    prepare_direct_search(0, 0);
    on_pv_path = 1;
    alpha_beta(-MATE_SCORE, MATE_SCORE, 2);
    for (auto &row : history_score)
        for (int score : row) ASSERT_EQ(score, ceiling);
}

// ---- Search limits from the front ends -------------------------------------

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

TEST(SearchLimits, CommandsClampSaturateOrChangeNothing) {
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

TEST(SearchLimits, EndOfInputInsideALimitCommandEndsTheConsoleQuietly) {
    EXPECT_EQ(console_output("st"), PROMPT + PROMPT);
    EXPECT_EQ(console_output("sd -"), PROMPT + PROMPT);
    EXPECT_EQ(console_output("st x"), PROMPT + PROMPT + ILLEGAL + PROMPT);
}

TEST(SearchLimits, ZeroOrNegativeBudgetsStillGiveAMoveAndNoDepthGivesNone) {
    // A budget at or below 0 is over at the first clock poll (node 1024),
    // after two finished iterations here; no depth at all finds nothing.
    // -2147482500 ms lies just inside the int range: its deadline is still
    // behind the clock at that poll.
    for (const char *limit : {"st 0", "st -1", "st -1431655", "time 0", "time -5"}) {
        SCOPED_TRACE(limit);
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(is_engine_move_line(xboard_output(std::string(limit) + "\ngo\n")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    for (const char *limit : {"sd 0", "sd -1", "sd -2147483648"}) {
        SCOPED_TRACE(limit);
        // No move: the engine stops playing, so White's typed move stands alone.
        EXPECT_EQ(xboard_output(std::string(limit) + "\ngo\ne2e4\ne2e4\n"), xboard_error("e2e4"));
    }
}

const char STALEMATE_LINES[] =
    "e2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\n"
    "c7d7\ne8f7\nd7b7\nd8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\n";

TEST(SearchLimits, LargestDepthAtARootWithoutMovesEndsByMateOrTheClock) {
    // Why the depth loop cannot overflow: a mated root scores a mate in
    // iteration 1 and the loop stops; a stalemated root scores 0 every time,
    // and the loop stops when depth reaches depth_limit, testing before it
    // adds 1, so depth never goes past INT_MAX. That stalemate would take
    // 2^31 iterations, so the test caps the time; a mated root needs no cap.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(xboard_output("force\nf2f3\ne7e5\ng2g4\nd8h4\nsd 2147483647\ngo\nquit\n"),
              "0-1 {Pretas dao Mate}\n");
    EXPECT_EQ(xboard_output(std::string("force\n") + STALEMATE_LINES + "sd 2147483647\ngo\nquit\n",
                            INT_MAX, 300),
              "1/2-1/2 {empatam}\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(SearchLimits, CheckExtensionAtTheLargestDepthDoesNotOverflow) {
    // White is in check and its one legal move repeats the game, so every
    // iteration ends at once and sd 2147483647 would reach this depth after
    // about two hours. The sanitizer build reports an overflow if the check
    // extension adds 1 to it.
    ASSERT_TRUE(load_fen("k7/8/8/8/8/7q/P7/7K w - - 0 1"));
    ASSERT_TRUE(play_moves("h1g1 h3g3 g1h1 g3h3"));
    ASSERT_TRUE(side_in_check(WHITE));
    node_count = 0;  // two nodes: no clock poll
    on_pv_path = 0;
    EXPECT_EQ(alpha_beta(-MATE_SCORE, MATE_SCORE, INT_MAX), 0);
    EXPECT_EQ(pv_table[0][0], encode_move(63, 62, 0, 0));  // h1g1
}

TEST(SearchLimits, BudgetsNearTheBottomOfTheRangeStopAtTheFirstPoll) {
    // st -1431655 gives -2147482500 ms. Added to the start time it would
    // wrap to a deadline weeks ahead once the first poll comes more than
    // about a second late; every budget of 0 or less must mean "now".
    ASSERT_TRUE(load_fen(START_FEN));
    find_best_move(search_limits{1, -2147482500}, nullptr);
    EXPECT_EQ(search_deadline_ms, search_start_ms);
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
