// The search's move lists: generation order with the ordering scores that
// the search gives each entry, and the move stack's limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "search/search_internal.h"
#include "support/positions.h"

namespace {

constexpr int CAPTURE_BASE = 1000000;
// Stands for "scored from history_score" in the expected lists below.
constexpr int FROM_HISTORY = -1;

// A distinct history score per [from][to], so that a quiet entry's score
// shows which table cell it was taken from.
int planted_history(int from, int to) { return 1 + 64 * from + to; }

// "e2e4 p0 f24 s123": the squares, promote, flags and score of one entry.
std::string describe(int from, int to, int promote, int bits, int score) {
    char text[64];
    snprintf(text, sizeof text, "%s%s p%d f%d s%d", square_text(from).c_str(),
             square_text(to).c_str(), promote, bits, score);
    return text;
}

std::string describe(const gen_entry &entry) {
    int m = entry.move;
    return describe(move_from(m), move_to(m), move_promote(m), move_bits(m), entry.score);
}

// The entries of a ply's slice, optionally only those leaving one square.
std::vector<std::string> slice_of(int ply, int only_from = -1) {
    std::vector<std::string> out;
    for (int i = move_list_start[ply]; i < move_list_start[ply + 1]; ++i)
        if (only_from < 0 || move_from(move_stack[i].move) == only_from)
            out.push_back(describe(move_stack[i]));
    return out;
}

// The root's list as the search makes it: every move, or the capture search's.
std::vector<std::string> root_list(bool captures_only = false, int only_from = -1) {
    search_ply = 0;
    move_list_start[0] = 0;
    EXPECT_EQ(make_move_list(captures_only), 1);
    return slice_of(0, only_from);
}

struct expected_entry {
    const char *squares;  // "e2e4"
    int promote;
    int bits;
    int score;  // FROM_HISTORY: planted_history(from, to)
};

std::vector<std::string> describe_all(const std::vector<expected_entry> &entries) {
    std::vector<std::string> out;
    for (const expected_entry &e : entries) {
        int from = square_of(e.squares), to = square_of(e.squares + 2);
        int score = e.score == FROM_HISTORY ? planted_history(from, to) : e.score;
        out.push_back(describe(from, to, e.promote, e.bits, score));
    }
    return out;
}

// Every test starts from planted history scores and leaves them cleared.
class MoveLists : public ::testing::Test {
protected:
    void SetUp() override {
        for (int from = 0; from < 64; ++from)
            for (int to = 0; to < 64; ++to) history_score[from][to] = planted_history(from, to);
    }
    void TearDown() override {
        memset(history_score, 0, sizeof history_score);
        search_ply = 0;
    }
};

// ---- Generation order and ordering scores ----------------------------------

TEST_F(MoveLists, InitialPositionListsTwentyTwoEntriesInGenerationOrder) {
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/4K3 b - e3 7 1"));  // leftovers for the setup to clear
    setup_initial_position();
    const std::string start = START_FEN;
    EXPECT_EQ(placement(), start.substr(0, start.find(' ')));
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(other_side, BLACK);
    EXPECT_EQ(castle_rights, 15);
    EXPECT_EQ(en_passant_square, -1);
    EXPECT_EQ(halfmove_clock, 0);

    std::vector<expected_entry> expected;
    static const char *const pawn_moves[] = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                                             "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4",
                                             "g2g3", "g2g4", "h2h3", "h2h4"};
    for (int i = 0; i < 16; ++i) expected.push_back({pawn_moves[i], 0, i % 2 ? 24 : 16, FROM_HISTORY});
    for (const char *knight : {"b1a3", "b1c3", "g1f3", "g1h3"}) expected.push_back({knight, 0, 0, FROM_HISTORY});
    // Castling is scored by what stands on the target: king takes "knight"/"bishop".
    expected.push_back({"e1g1", 0, MF_CASTLE, CAPTURE_BASE + 10 * KNIGHT - KING});
    expected.push_back({"e1c1", 0, MF_CASTLE, CAPTURE_BASE + 10 * BISHOP - KING});
    EXPECT_EQ(root_list(), describe_all(expected));

    // Both castling entries are refused (pieces in between): 20 legal moves.
    int legal = 0;
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
        int m = move_stack[i].move;
        if (!make_move(m)) {
            EXPECT_TRUE(move_bits(m) & MF_CASTLE) << describe(move_stack[i]);
            continue;
        }
        ++legal;
        unmake_move();
    }
    EXPECT_EQ(legal, 20);

    EXPECT_TRUE(root_list(true).empty());
}

struct promotion_case {
    const char *name;
    const char *fen;
    const char *pawn;
    std::vector<expected_entry> entries;
};

// Test listings show the case name rather than its bytes.
void PrintTo(const promotion_case &c, std::ostream *os) { *os << c.name; }

std::vector<expected_entry> four_promotions(const char *squares, int bits) {
    std::vector<expected_entry> out;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece)
        out.push_back({squares, piece, bits, CAPTURE_BASE + 10 * piece});
    return out;
}

std::vector<expected_entry> concat(std::vector<std::vector<expected_entry>> parts) {
    std::vector<expected_entry> out;
    for (auto &part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

class Promotions : public MoveLists, public ::testing::WithParamInterface<promotion_case> {};

// The victim does not change a promotion's score (a queen stands on one side).
TEST_P(Promotions, CapturesTowardTheAFileFirstThenTheStepEachInFourPieces) {
    const promotion_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    int pawn = square_of(c.pawn);
    EXPECT_EQ(root_list(false, pawn), describe_all(c.entries));
    EXPECT_EQ(root_list(true, pawn), describe_all(c.entries));
}

INSTANTIATE_TEST_SUITE_P(
    MoveLists, Promotions,
    ::testing::Values(
        promotion_case{"white_b7", "q1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7",
                       concat({four_promotions("b7a8", 49), four_promotions("b7c8", 49),
                               four_promotions("b7b8", 48)})},
        promotion_case{"black_b2", "4k3/8/8/8/8/8/1p6/Q1N1K3 b - - 0 1", "b2",
                       concat({four_promotions("b2a1", 49), four_promotions("b2c1", 49),
                               four_promotions("b2b1", 48)})}),
    [](const ::testing::TestParamInfo<promotion_case> &param) { return std::string(param.param.name); });

TEST_F(MoveLists, PawnStepsStopAtTheFirstOccupiedSquare) {
    struct step_case {
        const char *fen;
        const char *pawn;
        std::vector<expected_entry> entries;
    };
    const step_case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", {{"e2e3", 0, 16, FROM_HISTORY}, {"e2e4", 0, 24, FROM_HISTORY}}},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", {}},
        {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", "e2", {}},
        {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", {{"e2e3", 0, 16, FROM_HISTORY}}},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7", {{"d7d6", 0, 16, FROM_HISTORY}, {"d7d5", 0, 24, FROM_HISTORY}}},
        {"4k3/3p4/3N4/8/8/8/8/4K3 b - - 0 1", "d7", {}},
        {"4k3/3p4/8/3N4/8/8/8/4K3 b - - 0 1", "d7", {{"d7d6", 0, 16, FROM_HISTORY}}},
        // Off the starting rank there is no double step at all.
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", {{"e3e4", 0, 16, FROM_HISTORY}}},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(c.fen));
        EXPECT_EQ(root_list(false, square_of(c.pawn)), describe_all(c.entries));
    }
}

TEST_F(MoveLists, CastlingThenEnPassantCloseTheListAFileSidePawnFirst) {
    struct ep_case {
        const char *fen;
        const char *double_step;
        const char *skipped;
        std::vector<expected_entry> tail;
    };
    const ep_case cases[] = {
        {"4k3/3p4/8/2P1P3/8/8/8/4K2R b K - 0 1", "d7d5", "d6",
         {{"e1g1", 0, MF_CASTLE, FROM_HISTORY}, {"c5d6", 0, 21, FROM_HISTORY}, {"e5d6", 0, 21, FROM_HISTORY}}},
        {"4k2r/8/8/8/3p1p2/8/4P3/4K3 w k - 0 1", "e2e4", "e3",
         {{"e8g8", 0, MF_CASTLE, FROM_HISTORY}, {"d4e3", 0, 21, FROM_HISTORY}, {"f4e3", 0, 21, FROM_HISTORY}}},
    };
    for (const ep_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(c.fen));
        ASSERT_TRUE(play_moves(c.double_step));
        EXPECT_EQ(en_passant_square, square_of(c.skipped));
        std::vector<std::string> list = root_list();
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(list.end() - 3, list.end()), describe_all(c.tail));
    }
}

TEST_F(MoveLists, CaptureListHoldsCapturesPromotionsAndEnPassantOnly) {
    // Quiet moves, double steps and castling rights are all available here.
    ASSERT_TRUE(load_fen("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1"));
    std::vector<expected_entry> expected = concat({
        four_promotions("b7a8", 49),
        four_promotions("b7b8", 48),
        {{"a1a8", 0, MF_CAPTURE, CAPTURE_BASE + 10 * ROOK - ROOK},
         {"h1h8", 0, MF_CAPTURE, CAPTURE_BASE + 10 * ROOK - ROOK},
         {"e5d6", 0, 21, FROM_HISTORY}},
    });
    EXPECT_EQ(root_list(true), describe_all(expected));
}

TEST_F(MoveLists, PieceRaysStopAtOwnPiecesAndTakeTheFirstEnemy) {
    struct ray_case {
        const char *fen;
        const char *piece;
        std::vector<expected_entry> entries;
    };
    const ray_case cases[] = {
        // Rook a1, own pawn a2, knight b1: a single capture along the rank.
        {"4k3/8/8/8/8/8/P7/Rn2K3 w - - 0 1", "a1", {{"a1b1", 0, MF_CAPTURE, CAPTURE_BASE + 10 * KNIGHT - ROOK}}},
        // Knight g1 on an empty board, directions in table order.
        {"4k3/8/8/8/8/8/8/K5N1 w - - 0 1", "g1",
         {{"g1f3", 0, 0, FROM_HISTORY}, {"g1h3", 0, 0, FROM_HISTORY}, {"g1e2", 0, 0, FROM_HISTORY}}},
        // Bishop c1: up-left to a3, up-right until it takes on e3.
        {"4k3/8/8/8/8/4q3/8/2B1K3 w - - 0 1", "c1",
         {{"c1b2", 0, 0, FROM_HISTORY}, {"c1a3", 0, 0, FROM_HISTORY}, {"c1d2", 0, 0, FROM_HISTORY},
          {"c1e3", 0, MF_CAPTURE, CAPTURE_BASE + 10 * QUEEN - BISHOP}}},
    };
    for (const ray_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(c.fen));
        EXPECT_EQ(root_list(false, square_of(c.piece)), describe_all(c.entries));
    }
}

// ---- The move stack limit ---------------------------------------------------

// 218 pseudo-legal moves: 18 whole lists fit in the stack, the 19th does not.
const char *const CROWDED_FEN = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";

TEST_F(MoveLists, DeepPliesFillTheMoveStackWithoutRunningPastIt) {
    ASSERT_TRUE(load_fen(CROWDED_FEN));
    const std::vector<std::string> root = root_list();
    const int list_size = (int)root.size();
    const int whole_lists = MOVE_STACK_SIZE / list_size;
    ASSERT_LT(whole_lists, PLY_LIMIT - 2);
    ASSERT_NE(MOVE_STACK_SIZE % list_size, 0);

    // The same position at ever deeper plies: each list starts where the last ended.
    for (int ply = 1; ply < whole_lists; ++ply) {
        search_ply = ply;
        ASSERT_EQ(make_move_list(false), 1) << "ply " << ply;
        ASSERT_EQ(move_list_start[ply], ply * list_size);
    }
    search_ply = whole_lists;
    EXPECT_EQ(make_move_list(false), 0);
    // The list that did not fit is no list: the next ply's would start where
    // it started.
    EXPECT_EQ(move_list_start[whole_lists], whole_lists * list_size);

    for (int ply = 0; ply < whole_lists; ++ply) {
        SCOPED_TRACE("ply " + std::to_string(ply));
        EXPECT_EQ(slice_of(ply), root);
    }
}

// Generation writes into the room it is given and never past it: a list
// that fills it exactly fits; one entry less of room, and it does not.
TEST(Generation, ListThatFillsItsRoomFitsOneMoreDoesNot) {
    struct room_case {
        const char *fen;
        int (*generate)(gen_entry *list, int room);
    };
    const room_case cases[] = {
        {START_FEN, generate_moves},
        {"r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", generate_captures},
    };
    const int GUARD = 0x5a5a5a5a;
    for (const room_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(c.fen));
        std::vector<gen_entry> whole(MAX_GENERATED_MOVES);
        const int n = c.generate(whole.data(), MAX_GENERATED_MOVES);
        ASSERT_GT(n, 1);
        for (int room : {n, n - 1, 0}) {
            SCOPED_TRACE("room " + std::to_string(room));
            std::vector<gen_entry> list(n + 1, gen_entry{GUARD, GUARD});
            EXPECT_EQ(c.generate(list.data(), room), room == n ? n : -1);
            for (int i = 0; i < room; ++i) EXPECT_EQ(list[i].move, whole[i].move) << i;
            for (int i = room; i <= n; ++i) EXPECT_EQ(list[i].move, GUARD) << "written past the room at " << i;
        }
    }
}

}  // namespace
