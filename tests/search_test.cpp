// Search: alpha-beta, capture search, move ordering, the limits of its
// tables and of the depth and time it is given, the deadline and the
// iterative-deepening driver with its progress output.
//
// A write past the end of a table is caught by the sanitizer build, whose
// AddressSanitizer guards every global array; the limit tests drive the
// search up to each end so that such a write would happen if a bound were
// missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "eval/eval.h"
#include "rules/rules.h"
#include "search/search_internal.h"
#include "support/positions.h"
#include "support/transcript_figures.h"
#include "support/vorne_output.h"

namespace {


// One row of the console progress table.
struct progress_row {
    int depth;
    long long nodes;
    int score;
    std::string pv;  // the moves after the two spaces, blank-separated
};

// Output of a search, as the front ends print it.
enum output_mode { SILENT, CONSOLE_TABLE, XBOARD_THINKING };

// Runs one search under explicit limits and returns what was printed: the
// console table has its header printed first, as the console does. The move
// returned must be the root line's first entry.
std::string search(output_mode output, int depth, int budget_ms) {
    static const search_reporter reporters[] = {nullptr, report_console_row, report_xboard_line};
    testing::internal::CaptureStdout();
    if (output == CONSOLE_TABLE) print_console_header();
    int move = find_best_move(search_limits{depth, budget_ms}, reporters[output]).move;
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(move, pv_table[0][0]);
    return printed;
}

// Splits console table output into rows; the header must come first.
std::vector<progress_row> table_rows(const std::string &output) {
    const std::string header = "ply      nodes  score  pv\n";
    EXPECT_EQ(output.compare(0, header.size(), header), 0) << output;
    std::vector<progress_row> rows;
    size_t at = header.size();
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        std::string line = output.substr(at, end - at);
        progress_row row{};
        int used = 0;
        EXPECT_EQ(sscanf(line.c_str(), "%d %lld %d %n", &row.depth, &row.nodes, &row.score, &used),
                  3)
            << line;
        row.pv = line.substr(used);
        rows.push_back(row);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return rows;
}

// The root's principal variation as coordinate text.
std::string root_line() {
    std::string line;
    for (int j = 0; j < pv_len[0]; ++j) {
        if (j) line += ' ';
        line += move_to_text(pv_table[0][j]);
    }
    return line;
}

// For calling alpha_beta or capture_search directly on a handful of nodes:
// counters from zero (the clock is polled only at 1024 nodes) and no line to
// follow.
void prepare_direct_search() {
    search_ply = 0;
    move_list_start[0] = 0;
    node_count = 0;
    on_pv_path = 0;
    memset(pv_table, 0, sizeof pv_table);
    memset(history_score, 0, sizeof history_score);
    search_deadline_ms = clock_plus_ms(get_ms(), 1000000);
}

// ---- Node counts and progress output ---------------------------------------

// Iteration 1 from the start: the root and one capture-search node for each
// of the 20 legal moves. e2e4 is best by 13 (its worked static score), so
// the row reads 21 nodes, score 13, line e2e4.
TEST(SearchOutput, ConsoleTableRowIsExact) {
    new_game();
    EXPECT_EQ(search(CONSOLE_TABLE, 1, NO_TIME_LIMIT_MS),
              "ply      nodes  score  pv\n"
              "  1         21     13  e2e4\n");
    EXPECT_EQ(node_count, 21);
    EXPECT_EQ(pv_table[0][0], encode_move(square_of("e2"), square_of("e4"), 0, 24));
}

// Xboard thinking line: depth, score, centiseconds, nodes, line; no header.
TEST(SearchOutput, XboardThinkingLine) {
    new_game();
    std::string out = search(XBOARD_THINKING, 1, NO_TIME_LIMIT_MS);
    int centiseconds = -1;
    ASSERT_EQ(sscanf(out.c_str(), "1 13 %d ", &centiseconds), 1) << out;
    // Timing: a 21-node search takes next to nothing.
    EXPECT_GE(centiseconds, 0);
    EXPECT_LT(centiseconds, 100);
    EXPECT_EQ(out, "1 13 " + std::to_string(centiseconds) + " 21 e2e4\n");
}

TEST(SearchOutput, SilentModePrintsNothing) {
    new_game();
    EXPECT_EQ(search(SILENT, 2, NO_TIME_LIMIT_MS), "");
    EXPECT_NE(pv_table[0][0], 0);
}

// No iteration runs below depth 1: the header alone in mode 1, no move.
TEST(SearchOutput, DepthLimitBelowOneYieldsNoMove) {
    for (int depth : {0, -3}) {
        new_game();
        EXPECT_EQ(search(CONSOLE_TABLE, depth, NO_TIME_LIMIT_MS), "ply      nodes  score  pv\n") << depth;
        EXPECT_EQ(pv_table[0][0], 0) << depth;
        EXPECT_EQ(search(XBOARD_THINKING, depth, NO_TIME_LIMIT_MS), "") << depth;
    }
}

// ---- Mates, stalemate and draws ----------------------------------------------

// Back-rank mate Ra8#. Iteration 1 cannot see it (after Ra8+ Black stands pat
// in the capture search) and prefers Ra7: rook 630 + 18 open file + 50
// seventh rank, king g1 eg 10, against pawns 330 - 3 * 3 and king g8 eg 10:
// 708 - 331 = 377, over 17 legal moves plus the root = 18 nodes. Iteration 2
// finds the mate at 10000 - 1 and ends the search despite the unbounded depth.
TEST(SearchMates, MateInOneFoundInIterationTwoAndEndsTheSearch) {
    ASSERT_TRUE(load_fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, INT_MAX, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nodes, 18);
    EXPECT_EQ(rows[0].score, 377);
    EXPECT_EQ(rows[0].pv, "a1a7");
    EXPECT_EQ(rows[1].depth, 2);
    EXPECT_EQ(rows[1].score, 9999);
    EXPECT_EQ(rows[1].pv, "a1a8");
    EXPECT_EQ(pv_table[0][0], encode_move(square_of("a1"), square_of("a8"), 0, 0));
}

// In check at the root, the check extension lets iteration 1 see the mate:
// Rxd8# both answers the check and mates on the back rank.
TEST(SearchMates, MateInOneFromCheckFoundInIterationOne) {
    ASSERT_TRUE(load_fen("R2r2k1/5ppp/8/8/8/8/8/3K4 w - - 0 1"));
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 5, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 9999);
    EXPECT_EQ(rows[0].pv, "a8d8");
}

// Black's a-pawn moves and Kh7 all allow Rh1#: mated at ply 2 scores
// -10000 + 2. Iteration 3 is the first deep enough (the mated node must be
// full width), and it is the last.
TEST(SearchMates, EveryMoveAllowingMateScoresMinus9998) {
    ASSERT_TRUE(load_fen("7k/p4K2/8/8/8/8/8/R7 b - - 0 1"));
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 10, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_GT(rows[1].score, -9000);
    EXPECT_EQ(rows[2].score, -9998);
    EXPECT_NE(pv_table[0][0], 0);
}

// Stalemate at the root: 0 and no move on every iteration, each a single node.
TEST(SearchMates, StalemateAtRootScoresZeroWithoutMove) {
    ASSERT_TRUE(load_fen("k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"));
    EXPECT_EQ(search(CONSOLE_TABLE, 3, NO_TIME_LIMIT_MS),
              "ply      nodes  score  pv\n"
              "  1          1      0 \n"
              "  2          2      0 \n"
              "  3          3      0 \n");
    EXPECT_EQ(pv_table[0][0], 0);
}

// Checkmated at the root (fool's mate): -10000 in iteration 1, then stop.
// With no legal move the fifty-move count does not matter.
TEST(SearchMates, CheckmatedRootScoresMinus10000AndStops) {
    for (const char *fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                            "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 100 60"}) {
        ASSERT_TRUE(load_fen(fen));
        EXPECT_EQ(search(CONSOLE_TABLE, 5, NO_TIME_LIMIT_MS),
                  "ply      nodes  score  pv\n"
                  "  1          1  -10000 \n")
            << fen;
        EXPECT_EQ(pv_table[0][0], 0);
    }
}

// Fifty-move count 100 at the root: every iteration scores 0 and the search
// runs to the depth limit, but Rxd5 winning the queen is still proposed.
TEST(SearchDraws, FiftyMoveRuleAtRootScoresZeroButKeepsTheMove) {
    const char *fen = "6k1/5ppp/8/3q4/8/8/5PPP/3R2K1 w - - 100 80";
    const int rxd5 = encode_move(square_of("d1"), square_of("d5"), 0, MF_CAPTURE);
    ASSERT_TRUE(load_fen(fen));
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 3, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 3u);
    for (const progress_row &row : rows) {
        EXPECT_EQ(row.score, 0) << row.depth;
        EXPECT_EQ(row.pv.compare(0, 4, "d1d5"), 0) << row.pv;
    }
    EXPECT_EQ(pv_table[0][0], rxd5);

    // A move that reaches beta still returns beta, not the draw.
    ASSERT_TRUE(load_fen(fen));
    prepare_direct_search();
    EXPECT_EQ(alpha_beta(-10000, 50, 1), 50);
    EXPECT_EQ(alpha_beta(-10000, 10000, 1), 0);
    EXPECT_EQ(pv_table[0][0], rxd5);
}

// Black, a queen down, can bring the knight back to b8 and repeat the
// position after White's first move (d1d2 b8c6 d2d1 c6b8): from iteration 2,
// where that child is a full-width node, the repetition scores 0 and is
// chosen. In iteration 1 the child is a capture-search node, which makes no
// repetition test, so the score is the lost material.
TEST(SearchDraws, RepetitionBelowTheRootScoresZero) {
    ASSERT_TRUE(load_fen("1n4k1/8/8/8/8/8/8/3Q2K1 w - - 0 1"));
    ASSERT_TRUE(play_moves("d1d2 b8c6 d2d1"));
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 2, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(rows[0].score, -500);
    EXPECT_EQ(rows[1].score, 0);
    EXPECT_EQ(rows[1].pv, "c6b8");
}

// The root itself is never scored as a repetition, even when it is one.
TEST(SearchDraws, RootIsNeverARepetition) {
    ASSERT_TRUE(load_fen("1n4k1/8/8/8/8/8/8/3Q2K1 w - - 0 1"));
    ASSERT_TRUE(play_moves("d1d2 b8c6 d2d1 c6b8"));
    ASSERT_EQ(count_repetitions(), 1);
    std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 2, NO_TIME_LIMIT_MS));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(rows[1].score, 500);  // a queen up
    EXPECT_NE(pv_table[0][0], 0);
}

// ---- Move ordering -------------------------------------------------------------

// Scores 1, 1, 3: the 3 first; its swap moves the first 1 to the end, so the
// second 1 comes next and the first 1 last. An entry past the slice's end is
// never looked at, however high its score.
TEST(SearchOrdering, SelectNextMoveOneOneThree) {
    search_ply = 5;
    move_list_start[5] = 100;
    move_list_start[6] = 103;
    move_stack[100] = {11, 1};
    move_stack[101] = {22, 1};
    move_stack[102] = {33, 3};
    move_stack[103] = {44, 99};
    std::vector<int> tried;
    for (int i = 100; i < 103; ++i) {
        select_next_move(i);
        tried.push_back(move_stack[i].move);
    }
    EXPECT_EQ(tried, (std::vector<int>{33, 22, 11}));
    EXPECT_EQ(move_stack[100].score, 3);  // whole entries move, scores too
    EXPECT_EQ(move_stack[102].score, 1);
    EXPECT_EQ(move_stack[103].move, 44);
    search_ply = 0;
}

// The previous line's move of this ply gets the bonus (the first entry with
// that code only) and keeps on_pv_path; no such move, or no move at all in
// the line, clears it.
TEST(SearchOrdering, BoostPvMove) {
    struct {
        int pv_move;
        int on_pv_path_after;
        int scores_after[4];
    } cases[] = {
        {22, 1, {5, 7 + PV_BONUS, 9, 7}},
        {55, 0, {5, 7, 9, 7}},
        {0, 0, {5, 7, 9, 7}},
    };
    for (const auto &c : cases) {
        search_ply = 3;
        move_list_start[3] = 10;
        move_list_start[4] = 14;
        move_stack[10] = {11, 5};
        move_stack[11] = {22, 7};
        move_stack[12] = {33, 9};
        move_stack[13] = {22, 7};
        memset(pv_table, 0, sizeof pv_table);
        pv_table[0][3] = c.pv_move;
        on_pv_path = 1;
        boost_pv_move();
        EXPECT_EQ(on_pv_path, c.on_pv_path_after) << c.pv_move;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(move_stack[10 + i].score, c.scores_after[i]) << i;
    }
    search_ply = 0;
}

// Stand-pat at or above beta returns beta before generating: the ply's list
// and on_pv_path are left as they were.
TEST(SearchOrdering, StandPatCutoffGeneratesNothing) {
    new_game();
    prepare_direct_search();
    ASSERT_EQ(make_move_list(false), 1);
    on_pv_path = 1;
    int list_end = move_list_start[1];
    ASSERT_EQ(list_end, 22);
    EXPECT_EQ(capture_search(-10000, -50), -50);
    EXPECT_EQ(on_pv_path, 1);
    EXPECT_EQ(move_list_start[1], list_end);
    EXPECT_EQ(node_count, 1);
}

// A depth-1 root in check is searched to depth 2: the best move's history
// score grows by 2; out of check, by 1.
TEST(SearchOrdering, CheckExtensionRaisesHistoryBonus) {
    struct {
        const char *fen;
        int bonus;
    } cases[] = {
        {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", 2},  // Re8 checks the king
        {"3r3k/8/8/8/8/8/8/4K3 w - - 0 1", 1},  // Rd8 does not
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(load_fen(c.fen));
        search(SILENT, 1, NO_TIME_LIMIT_MS);
        int best = pv_table[0][0];
        ASSERT_NE(best, 0) << c.fen;
        EXPECT_EQ(move_from(best), square_of("e1"));
        EXPECT_EQ(history_score[move_from(best)][move_to(best)], c.bonus) << c.fen;
    }
}

// A history score stops growing at INT_MAX - PV_BONUS, so that the previous
// line's bonus on top of it still fits in an int.
TEST(SearchOrdering, HistoryScoreSaturates) {
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    prepare_direct_search();
    const int ra5 = encode_move(square_of("a1"), square_of("a5"), 0, 0);
    int &ra5_history = history_score[square_of("a1")][square_of("a5")];
    ra5_history = INT_MAX - PV_BONUS;
    pv_table[0][0] = ra5;
    on_pv_path = 1;
    alpha_beta(-10000, 10000, 1);  // Ra5 is tried first and raises alpha
    EXPECT_EQ(ra5_history, INT_MAX - PV_BONUS);
    EXPECT_EQ(on_pv_path, 0);  // the child's empty line ended the variation
}

// ---- Limits of the tables ---------------------------------------------------------

// A node whose moves do not fit in what is left of the move stack returns the
// static score, like a node at the ply limit, and writes nothing past the end.
TEST(SearchLimits, FullMoveStackReturnsTheStaticScore) {
    ASSERT_TRUE(load_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    prepare_direct_search();
    search_ply = 5;
    move_list_start[5] = MOVE_STACK_SIZE - 10;  // Black has 20 moves here
    EXPECT_EQ(alpha_beta(100, 200, 2), -13);
    EXPECT_LE(move_list_start[6], MOVE_STACK_SIZE);
    EXPECT_EQ(search_ply, 5);
    search_ply = 0;
}

// At ply 63, and at game ply 799 or more, both searches return the static
// score unclamped (here -13, outside the window 100..200) with an empty line.
TEST(SearchLimits, PlyAndHistoryLimitsReturnTheStaticScore) {
    const char *after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    struct {
        int ply;
        int game_ply;
    } cases[] = {{63, 0}, {0, 799}, {0, 1000}};
    for (const auto &c : cases) {
        ASSERT_TRUE(load_fen(after_e4));
        prepare_direct_search();
        search_ply = c.ply;
        game_ply = c.game_ply;
        move_list_start[c.ply] = 0;  // room for a list, should one be made
        pv_len[c.ply] = -1;
        EXPECT_EQ(alpha_beta(100, 200, 3), -13) << c.ply << " " << c.game_ply;
        EXPECT_EQ(pv_len[c.ply], c.ply);
        pv_len[c.ply] = -1;
        EXPECT_EQ(capture_search(100, 200), -13) << c.ply << " " << c.game_ply;
        EXPECT_EQ(pv_len[c.ply], c.ply);
        EXPECT_EQ(search_ply, c.ply);
        EXPECT_EQ(game_ply, c.game_ply);
    }
    search_ply = 0;
}

// One step inside the limits the search still plays a move: at ply 62 the
// line holds one move, at game ply 798 the root proposes one.
TEST(SearchLimits, OneStepInsideTheLimitsStillSearches) {
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    prepare_direct_search();
    search_ply = 62;
    move_list_start[62] = 0;
    alpha_beta(-10000, 10000, 1);
    EXPECT_EQ(pv_len[62], 63);
    EXPECT_EQ(search_ply, 62);
    search_ply = 0;

    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    game_ply = 798;
    search(SILENT, 2, NO_TIME_LIMIT_MS);
    EXPECT_NE(pv_table[0][0], 0);
    EXPECT_EQ(game_ply, 798);
}

// At game ply 799 the driver's root returns the static score (-13 after e2e4)
// on every iteration, one node each, and no move.
TEST(SearchLimits, FullHistoryAtRootYieldsNoMove) {
    ASSERT_TRUE(load_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    game_ply = 799;
    EXPECT_EQ(search(CONSOLE_TABLE, 2, NO_TIME_LIMIT_MS),
              "ply      nodes  score  pv\n"
              "  1          1    -13 \n"
              "  2          2    -13 \n");
    EXPECT_EQ(pv_table[0][0], 0);
    EXPECT_EQ(game_ply, 799);
}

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

// For calling a node directly at ply, its moves listed from list_start in
// the move stack: counters from zero, the clock far from its deadline.
void prepare_node_at(int ply, int list_start) {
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

        prepare_node_at(edge.ply, edge.list_start);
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

    prepare_node_at(0, MOVE_STACK_SIZE - 1);
    EXPECT_GT(capture_search(-MATE_SCORE, MATE_SCORE), stand_pat);

    prepare_node_at(0, MOVE_STACK_SIZE);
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

    prepare_node_at(0, 0);
    on_pv_path = 1;
    alpha_beta(-MATE_SCORE, MATE_SCORE, 2);
    for (auto &row : history_score)
        for (int score : row) ASSERT_EQ(score, ceiling);
}

// ---- The extremes of depth and time ---------------------------------------------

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

// ---- The deadline ------------------------------------------------------------------

// A budget already spent (0 or negative) abandons the search on entry to node
// 1024. Position, plies and the history's used part are exactly as before;
// only completed iterations were printed; the move is a legal one from an
// earlier iteration or the unfinished one.
TEST(SearchDeadline, PastDeadlineAbandonsAtNode1024AndRestoresThePosition) {
    for (int budget : {0, -1000}) {
        new_game();
        ASSERT_TRUE(play_moves("e2e4 e7e5 g1f3"));
        position_snapshot before = take_snapshot();
        undo_entry history_before[3];
        memcpy(history_before, game_history, sizeof history_before);

        std::vector<progress_row> rows = table_rows(search(CONSOLE_TABLE, 64, budget));
        EXPECT_EQ(search_aborted, 1);
        EXPECT_EQ(node_count, 1024);
        EXPECT_TRUE(take_snapshot() == before) << budget;
        EXPECT_EQ(memcmp(history_before, game_history, sizeof history_before), 0);
        ASSERT_FALSE(rows.empty());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].depth, (int)i + 1);
            EXPECT_LT(rows[i].nodes, 1024);
        }
        int move = pv_table[0][0];
        ASSERT_NE(move, 0);
        EXPECT_TRUE(play_moves(move_to_text(move))) << move_to_text(move);
    }
}

// A spent budget does not stop a search that ends before node 1024.
TEST(SearchDeadline, ShortSearchEndsNormallyDespiteSpentBudget) {
    new_game();
    EXPECT_EQ(search(CONSOLE_TABLE, 1, 0),
              "ply      nodes  score  pv\n"
              "  1         21     13  e2e4\n");
    EXPECT_EQ(search_aborted, 0);
}

// Pawns in contact across the whole board: the capture search under the first
// root move alone runs far past 1024 nodes, so the abort comes in iteration 1
// before any root move was recorded: only the header, and no move.
TEST(SearchDeadline, AbortBeforeAnyRootMoveYieldsNoMove) {
    ASSERT_TRUE(load_fen("rnbqkbnr/pppppppp/PPPPPPPP/8/8/pppppppp/PPPPPPPP/RNBQKBNR w - - 0 1"));
    position_snapshot before = take_snapshot();
    EXPECT_EQ(search(CONSOLE_TABLE, 5, 0), "ply      nodes  score  pv\n");
    EXPECT_EQ(search_aborted, 1);
    EXPECT_EQ(pv_table[0][0], 0);
    EXPECT_TRUE(take_snapshot() == before);
}

// A small budget on a deep search ends by the clock, soon after the budget,
// with the position restored and the move of a completed iteration.
TEST(SearchDeadline, SmallBudgetOnDeepSearch) {
    setup_bench_position();
    position_snapshot before = take_snapshot();
    EXPECT_EQ(search(SILENT, 64, 30), "");
    int elapsed_ms = clock_diff_ms(get_ms(), search_start_ms);
    EXPECT_EQ(search_aborted, 1);
    EXPECT_GE(elapsed_ms, 30);
    EXPECT_LT(elapsed_ms, 5000);
    EXPECT_TRUE(take_snapshot() == before);
    EXPECT_NE(pv_table[0][0], 0);
}

// The clock is a 32-bit counter that wraps from the top of the int range to
// the bottom every 49.7 days. A search started just before the wrap has its
// deadline just after it: a long budget must not end the search at once, and
// a short one must still end it soon after the budget. (Sums of readings
// taken as signed ints would overflow here, which the sanitizer build
// reports.)
TEST(SearchDeadline, DeadlinesAcrossTheClockWrap) {
    struct wrap_case {
        int ms_before_wrap;
        int depth, budget_ms;
        bool aborted;
    } cases[] = {
        {50, 5, 1000000, false},   // the bench search, far inside its budget
        {50, 64, 200, true},       // ends by the clock, past the wrap
        {0, 64, 200, true},        // starts at the top reading itself
    };
    for (const wrap_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.ms_before_wrap) + " ms before the wrap, budget " +
                     std::to_string(c.budget_ms));
        search_testing.clock_offset_ms = 0;
        search_testing.clock_offset_ms = clock_diff_ms(INT_MAX - c.ms_before_wrap, get_ms());
        setup_bench_position();
        position_snapshot before = take_snapshot();
        prepare_direct_search();  // sums a reading and a budget as well
        EXPECT_EQ(search(SILENT, c.depth, c.budget_ms), "");
        int elapsed_ms = clock_diff_ms(get_ms(), search_start_ms);
        EXPECT_EQ(search_aborted, c.aborted);
        EXPECT_TRUE(take_snapshot() == before);
        EXPECT_NE(pv_table[0][0], 0);
        if (c.aborted) {
            EXPECT_GE(elapsed_ms, c.budget_ms);
            EXPECT_LT(elapsed_ms, 10000);
        } else {
            EXPECT_EQ(node_count, bench_node_count());
        }
    }
    search_testing.clock_offset_ms = 0;
}

// ---- Fingerprints --------------------------------------------------------------
//
// Node counts and lines of fixed searches. These are the engine's own
// current results, not independently derived: nothing outside the engine
// can produce them. The lines were checked by hand to be legal and sensible.
// Any change here must be deliberate (a change of search or evaluation).

struct fingerprint_case {
    const char *name;
    const char *fen;    // nullptr: `moves` from the initial position
    const char *moves;
    int depth;
    long long nodes;
    const char *line;
};

const fingerprint_case kFingerprints[] = {
    // "sd 6" searches, as the console runs them.
    {"initial", nullptr, "", 6, 191051, "e2e4 e7e5 g1f3 f8d6 f1c4 b8c6"},
    // Open Spanish after castling: Bc5, White takes on c6, each side takes a
    // centre pawn, and the knight retreats to d3 hitting the c5 bishop.
    {"middlegame", nullptr, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1", 6, 425692,
     "f8c5 a4c6 d7c6 f3e5 f6e4 e5d3"},
    // The king steps up while the rooks go after f7 and b5 and defend them.
    {"rook endgame", "8/5pk1/6p1/1p6/3R4/6P1/5PK1/2r5 w - - 0 1", nullptr, 6, 165399,
     "g2f3 c1c2 d4d7 g7f6 d7b7 c2b2"},
};

void PrintTo(const fingerprint_case &c, std::ostream *os) { *os << c.name; }

class SearchFingerprint : public testing::TestWithParam<fingerprint_case> {};

TEST_P(SearchFingerprint, NodesAndLine) {
    const fingerprint_case &c = GetParam();
    if (c.fen) {
        ASSERT_TRUE(load_fen(c.fen));
    } else {
        new_game();
        ASSERT_TRUE(play_moves(c.moves));
    }
    position_snapshot before = take_snapshot();
    EXPECT_EQ(search(SILENT, c.depth, NO_TIME_LIMIT_MS), "");
    EXPECT_EQ(search_aborted, 0);
    EXPECT_EQ(node_count, c.nodes);
    std::string line = root_line();
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(take_snapshot() == before);

    // The line replays as legal moves from the root.
    EXPECT_TRUE(play_moves(line)) << line;
}

// The benchmark's search, as "bench" runs it: the node count its transcript
// shows; Ne4 hits the queen, then Bg5 and back to d2.
TEST(SearchFingerprint, BenchmarkSearchAsItsTranscriptShows) {
    setup_bench_position();
    EXPECT_EQ(search(SILENT, 5, NO_TIME_LIMIT_MS), "");
    ASSERT_GT(bench_node_count(), 0) << "no Nodes line in the bench transcript";
    EXPECT_EQ(node_count, bench_node_count());
    EXPECT_EQ(root_line(), "g5e4 d6c7 c1g5 f7f6 g5d2");
}

std::string fingerprint_name(const testing::TestParamInfo<fingerprint_case> &param_info) {
    std::string name;
    for (const char *p = param_info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Searches, SearchFingerprint, testing::ValuesIn(kFingerprints),
                         fingerprint_name);

}  // namespace
