// Rules: generation order and ordering scores, the move stack limit, making
// and taking back moves, legality, attacks and the repetition count.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fen.h"
#include "rules/rules.h"

namespace {

constexpr int CAPTURE_BASE = 1000000;
// Stands for "scored from history_score" in the expected lists below.
constexpr int FROM_HISTORY = -1;

// A distinct history score per [from][to], so that a quiet entry's score
// shows which table cell it was taken from.
int planted_history(int from, int to) { return 1 + 64 * from + to; }

std::string square_text(int sq) { return {char('a' + sq % 8), char('8' - sq / 8)}; }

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

// The ply-0 entry for coordinate text (a fifth letter n/b/r/q picks the
// promotion), or 0 when the list has none.
int listed_move(const std::string &text) {
    int from = square_of(text.c_str()), to = square_of(text.c_str() + 2);
    int promote = text.size() > 4 ? (int)std::string("nbrq").find(text[4]) + 1 : 0;
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
        int m = move_stack[i].move;
        if (move_from(m) == from && move_to(m) == to && move_promote(m) == promote) return m;
    }
    return 0;
}

// The board as a FEN placement field, for readable comparisons.
std::string placement() {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        int gap = 0;
        for (int col = 0; col < 8; ++col) {
            int sq = 8 * row + col;
            if (square_color[sq] == EMPTY && square_piece[sq] == EMPTY) {
                ++gap;
                continue;
            }
            if (gap) out += char('0' + gap);
            gap = 0;
            char letter = square_piece[sq] >= 0 && square_piece[sq] < 6 ? "pnbrqk"[square_piece[sq]] : '?';
            if (square_color[sq] == WHITE) letter = (char)toupper((unsigned char)letter);
            else if (square_color[sq] != BLACK) letter = '!';
            out += letter;
        }
        if (gap) out += char('0' + gap);
        if (row < 7) out += '/';
    }
    return out;
}

std::vector<undo_entry> used_history() { return {game_history, game_history + game_ply}; }

bool same_history(const std::vector<undo_entry> &a, const std::vector<undo_entry> &b) {
    return a.size() == b.size() &&
           (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(undo_entry)) == 0);
}

// Every test starts from planted history scores and leaves them cleared.
class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        for (int from = 0; from < 64; ++from)
            for (int to = 0; to < 64; ++to) history_score[from][to] = planted_history(from, to);
    }
    void TearDown() override { memset(history_score, 0, sizeof history_score); }
};

// ---- Generation order and ordering scores ----------------------------------

TEST_F(Rules, InitialPositionListsTwentyTwoEntriesInGenerationOrder) {
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/4K3 b - e3 7 1"));  // leftovers for the setup to clear
    setup_initial_position();
    generate_moves();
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
    EXPECT_EQ(slice_of(0), describe_all(expected));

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

    generate_captures();
    EXPECT_TRUE(slice_of(0).empty());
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

class Promotions : public Rules, public ::testing::WithParamInterface<promotion_case> {};

// The victim does not change a promotion's score (a queen stands on one side).
TEST_P(Promotions, CapturesTowardTheAFileFirstThenTheStepEachInFourPieces) {
    const promotion_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    int pawn = square_of(c.pawn);
    EXPECT_EQ(slice_of(0, pawn), describe_all(c.entries));
    generate_captures();
    EXPECT_EQ(slice_of(0, pawn), describe_all(c.entries));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Promotions,
    ::testing::Values(
        promotion_case{"white_b7", "q1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7",
                       concat({four_promotions("b7a8", 49), four_promotions("b7c8", 49),
                               four_promotions("b7b8", 48)})},
        promotion_case{"black_b2", "4k3/8/8/8/8/8/1p6/Q1N1K3 b - - 0 1", "b2",
                       concat({four_promotions("b2a1", 49), four_promotions("b2c1", 49),
                               four_promotions("b2b1", 48)})}),
    [](const ::testing::TestParamInfo<promotion_case> &param) { return std::string(param.param.name); });

TEST_F(Rules, PawnStepsStopAtTheFirstOccupiedSquare) {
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
        EXPECT_EQ(slice_of(0, square_of(c.pawn)), describe_all(c.entries));
    }
}

TEST_F(Rules, CastlingThenEnPassantCloseTheListAFileSidePawnFirst) {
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
        std::vector<std::string> list = slice_of(0);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(list.end() - 3, list.end()), describe_all(c.tail));
    }
}

TEST_F(Rules, CaptureListHoldsCapturesPromotionsAndEnPassantOnly) {
    // Quiet moves, double steps and castling rights are all available here.
    ASSERT_TRUE(load_fen("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1"));
    generate_captures();
    std::vector<expected_entry> expected = concat({
        four_promotions("b7a8", 49),
        four_promotions("b7b8", 48),
        {{"a1a8", 0, MF_CAPTURE, CAPTURE_BASE + 10 * ROOK - ROOK},
         {"h1h8", 0, MF_CAPTURE, CAPTURE_BASE + 10 * ROOK - ROOK},
         {"e5d6", 0, 21, FROM_HISTORY}},
    });
    EXPECT_EQ(slice_of(0), describe_all(expected));
}

TEST_F(Rules, PieceRaysStopAtOwnPiecesAndTakeTheFirstEnemy) {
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
        EXPECT_EQ(slice_of(0, square_of(c.piece)), describe_all(c.entries));
    }
}

TEST(Mailbox, EveryStepLandsWhereRowAndColumnArithmeticSays) {
    for (int sq = 0; sq < 64; ++sq) {
        ASSERT_EQ(mailbox[mailbox64[sq]], sq);
        for (int piece : {KNIGHT, QUEEN}) {
            for (int j = 0; j < direction_count[piece]; ++j) {
                int step = direction_offset[piece][j];
                // A frame step is 10 * rows + columns with columns in -2..2.
                int dcol = ((step % 10) + 15) % 10 - 5;
                int drow = (step - dcol) / 10;
                int row = sq / 8 + drow, col = sq % 8 + dcol;
                int expected = row >= 0 && row < 8 && col >= 0 && col < 8 ? 8 * row + col : -1;
                SCOPED_TRACE(square_text(sq) + " step " + std::to_string(step));
                EXPECT_EQ(mailbox[mailbox64[sq] + step], expected);
            }
        }
    }
    // The named corner cases, spelled out.
    for (int step : {-21, -19, -12, -11, -10, -9, -1}) EXPECT_EQ(mailbox[mailbox64[0] + step], -1);
    for (int step : {1, 9, 10, 11, 12, 19, 21}) EXPECT_EQ(mailbox[mailbox64[63] + step], -1);
    EXPECT_EQ(mailbox[mailbox64[square_of("a4")] - 1], -1);
    EXPECT_EQ(mailbox[mailbox64[square_of("h4")] + 1], -1);
}

// ---- The move stack limit ---------------------------------------------------

// 218 pseudo-legal moves: 18 whole lists fit in the stack, the 19th does not.
const char *const CROWDED_FEN = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";

TEST_F(Rules, DeepPliesFillTheMoveStackWithoutRunningPastIt) {
    ASSERT_TRUE(load_fen(CROWDED_FEN));
    const std::vector<std::string> root = slice_of(0);
    const int list_size = (int)root.size();
    const int whole_lists = MOVE_STACK_SIZE / list_size;
    ASSERT_LT(whole_lists, PLY_LIMIT - 2);
    ASSERT_NE(MOVE_STACK_SIZE % list_size, 0);

    // The same position at ever deeper plies: each list starts where the last ended.
    for (int ply = 1; ply < whole_lists; ++ply) {
        search_ply = ply;
        ASSERT_EQ(generate_moves(), 1) << "ply " << ply;
        ASSERT_EQ(move_list_start[ply], ply * list_size);
    }
    search_ply = whole_lists;
    EXPECT_EQ(generate_moves(), 0);
    EXPECT_GE(move_list_start[whole_lists + 1], move_list_start[whole_lists]);
    EXPECT_LE(move_list_start[whole_lists + 1], MOVE_STACK_SIZE);

    // Generating again above the full stack still writes nothing past it.
    search_ply = whole_lists + 1;
    EXPECT_EQ(generate_moves(), 0);
    EXPECT_LE(move_list_start[whole_lists + 2], MOVE_STACK_SIZE);

    for (int ply = 0; ply < whole_lists; ++ply) {
        SCOPED_TRACE("ply " + std::to_string(ply));
        EXPECT_EQ(slice_of(ply), root);
    }
}

TEST_F(Rules, ListEndingExactlyAtTheStackEndFitsOneMoreDoesNot) {
    struct top_case {
        const char *fen;
        int (*generate)();
    };
    const top_case cases[] = {
        {START_FEN, generate_moves},
        {"r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", generate_captures},
    };
    const int deep = 40;
    for (const top_case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen(c.fen));
        ASSERT_EQ(c.generate(), 1);
        const std::vector<std::string> root = slice_of(0);
        const int n = (int)root.size();
        ASSERT_GT(n, 1);

        search_ply = deep;
        move_list_start[deep] = MOVE_STACK_SIZE - n;
        EXPECT_EQ(c.generate(), 1);
        EXPECT_EQ(move_list_start[deep + 1], MOVE_STACK_SIZE);
        EXPECT_EQ(slice_of(deep), root);

        move_list_start[deep] = MOVE_STACK_SIZE - n + 1;
        EXPECT_EQ(c.generate(), 0);
        EXPECT_LE(move_list_start[deep + 1], MOVE_STACK_SIZE);

        move_list_start[deep] = MOVE_STACK_SIZE;
        EXPECT_EQ(c.generate(), 0);
        EXPECT_EQ(move_list_start[deep + 1], MOVE_STACK_SIZE);

        EXPECT_EQ(slice_of(0), root);
    }
}

// ---- Making and taking back moves -------------------------------------------

struct effect_case {
    const char *name;
    const char *fen;
    const char *setup;  // moves played before the one under test
    const char *move;
    const char *placement_after;
    int rights_after;
    const char *ep_after;  // "-" for none
    int clock_after;
    int captured;
};

void PrintTo(const effect_case &c, std::ostream *os) { *os << c.name; }

class MoveEffects : public Rules, public ::testing::WithParamInterface<effect_case> {};

TEST_P(MoveEffects, MakeChangesExactlyThisAndUnmakeRestoresAll) {
    const effect_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    ASSERT_TRUE(play_moves(c.setup));
    const position_snapshot before = take_snapshot();
    const std::vector<undo_entry> history_before = used_history();
    const int m = listed_move(c.move);
    ASSERT_NE(m, 0) << c.move << " is not generated";

    ASSERT_EQ(make_move(m), 1);
    EXPECT_EQ(placement(), c.placement_after);
    EXPECT_EQ(castle_rights, c.rights_after);
    EXPECT_EQ(en_passant_square, std::string(c.ep_after) == "-" ? -1 : square_of(c.ep_after));
    EXPECT_EQ(halfmove_clock, c.clock_after);
    EXPECT_EQ(side_to_move, before.other_side);
    EXPECT_EQ(other_side, before.side_to_move);
    EXPECT_EQ(search_ply, before.search_ply + 1);
    ASSERT_EQ(game_ply, before.game_ply + 1);
    const undo_entry &entry = game_history[game_ply - 1];
    EXPECT_EQ(entry.move, m);
    EXPECT_EQ(entry.captured, c.captured);
    EXPECT_EQ(entry.castle_rights, before.castle_rights);
    EXPECT_EQ(entry.en_passant_square, before.en_passant_square);
    EXPECT_EQ(entry.halfmove_clock, before.halfmove_clock);

    unmake_move();
    EXPECT_TRUE(take_snapshot() == before) << placement();
    EXPECT_TRUE(same_history(used_history(), history_before));
}

const char *const CASTLE_FEN_W = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1";
const char *const CASTLE_FEN_B = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 1";
const char *const CORNERS_FEN = "r3k2r/8/1N6/8/8/8/8/R3K2R w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Rules, MoveEffects,
    ::testing::Values(
        // Castling: the rook moves too, the king's rights go, the clock grows.
        effect_case{"white_kingside", CASTLE_FEN_W, "", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1", 12, "-", 6, EMPTY},
        effect_case{"white_queenside", CASTLE_FEN_W, "", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R", 12, "-", 6, EMPTY},
        effect_case{"black_kingside", CASTLE_FEN_B, "", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R", 3, "-", 6, EMPTY},
        effect_case{"black_queenside", CASTLE_FEN_B, "", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R", 3, "-", 6, EMPTY},
        // The b-file square must be empty but may be attacked.
        effect_case{"white_queenside_b1_attacked", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "", "e1c1",
                    "1r2k3/8/8/8/8/8/8/2KR4", 0, "-", 1, EMPTY},
        effect_case{"black_queenside_b8_attacked", "r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1", "", "e8c8",
                    "2kr4/8/8/8/8/8/8/1R2K3", 0, "-", 1, EMPTY},
        // Promotions; taking back restores the pawn and any captured piece.
        effect_case{"promote_queen", "k7/4P3/8/8/8/8/8/4K3 w - - 9 1", "", "e7e8q", "k3Q3/8/8/8/8/8/8/4K3", 0,
                    "-", 0, EMPTY},
        effect_case{"promote_knight_by_capture", "k2r4/4P3/8/8/8/8/8/4K3 w - - 9 1", "", "e7d8n",
                    "k2N4/8/8/8/8/8/8/4K3", 0, "-", 0, ROOK},
        effect_case{"black_promotes_bishop_by_capture", "4k3/8/8/8/8/8/3p4/2R4K b - - 7 1", "", "d2c1b",
                    "4k3/8/8/8/8/8/8/2b4K", 0, "-", 0, ROOK},
        effect_case{"black_promotes_rook", "4k3/8/8/8/8/8/3p4/2R4K b - - 7 1", "", "d2d1r",
                    "4k3/8/8/8/8/8/8/2Rr3K", 0, "-", 0, EMPTY},
        // En passant: the pawn behind the target square goes; nothing stood on the target.
        effect_case{"white_en_passant", "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", "e5d6",
                    "4k3/8/3P4/8/8/8/8/4K3", 0, "-", 0, EMPTY},
        effect_case{"black_en_passant", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "d4e3",
                    "4k3/8/8/8/8/4p3/8/4K3", 0, "-", 0, EMPTY},
        // Every double step sets the skipped square, whoever could take.
        effect_case{"white_double_step", START_FEN, "", "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
                    15, "e3", 0, EMPTY},
        effect_case{"black_double_step", START_FEN, "g1f3", "c7c5",
                    "rnbqkbnr/pp1ppppp/8/2p5/8/5N2/PPPPPPPP/RNBQKB1R", 15, "c6", 0, EMPTY},
        // The halfmove clock: pawn moves and captures reset it, piece moves count.
        effect_case{"pawn_step_resets_clock", "4k3/8/8/8/8/8/4P3/4K3 w - - 9 1", "", "e2e3",
                    "4k3/8/8/8/8/4P3/8/4K3", 0, "-", 0, EMPTY},
        effect_case{"quiet_piece_move_counts", "4k3/8/8/8/8/8/8/4K1N1 w - - 9 1", "", "g1f3",
                    "4k3/8/8/8/8/5N2/8/4K3", 0, "-", 10, EMPTY},
        effect_case{"piece_capture_resets_clock", "4k3/8/8/8/8/5p2/8/4K1N1 w - - 9 1", "", "g1f3",
                    "4k3/8/8/8/8/5N2/8/4K3", 0, "-", 0, PAWN},
        effect_case{"en_passant_square_expires", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e8d8",
                    "3k4/8/8/8/4P3/8/8/4K3", 0, "-", 1, EMPTY},
        // castle_mask: king or rook leaving, or anything landing on a rook square.
        effect_case{"king_move_clears_both_white_rights", CORNERS_FEN, "", "e1d1", "r3k2r/8/1N6/8/8/8/8/R2K3R",
                    12, "-", 1, EMPTY},
        effect_case{"a1_rook_move", CORNERS_FEN, "", "a1a2", "r3k2r/8/1N6/8/8/8/R7/4K2R", 13, "-", 1, EMPTY},
        effect_case{"h1_rook_move", CORNERS_FEN, "", "h1h2", "r3k2r/8/1N6/8/8/8/7R/R3K3", 14, "-", 1, EMPTY},
        effect_case{"rook_takes_rook_a8", CORNERS_FEN, "", "a1a8", "R3k2r/8/1N6/8/8/8/8/4K2R", 5, "-", 0, ROOK},
        effect_case{"rook_takes_rook_h8", CORNERS_FEN, "", "h1h8", "r3k2R/8/1N6/8/8/8/8/R3K3", 10, "-", 0, ROOK},
        effect_case{"knight_takes_a8", CORNERS_FEN, "", "b6a8", "N3k2r/8/8/8/8/8/8/R3K2R", 7, "-", 0, ROOK},
        effect_case{"black_rook_takes_h1", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "h8h1",
                    "r3k3/8/8/8/8/8/8/R3K2r", 10, "-", 0, ROOK},
        effect_case{"other_square_keeps_rights", CORNERS_FEN, "", "b6c4", "r3k2r/8/8/8/2N5/8/8/R3K2R", 15, "-", 1,
                    EMPTY},
        // Legal neighbours of the refusals below.
        effect_case{"pinned_rook_takes_along_the_pin", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "", "e2e7",
                    "4k3/4R3/8/8/8/8/8/4K3", 0, "-", 0, ROOK},
        effect_case{"king_takes_unguarded_rook", "4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", "", "e1f2",
                    "4k3/8/8/8/8/8/5K2/8", 0, "-", 0, ROOK}),
    [](const ::testing::TestParamInfo<effect_case> &param) { return std::string(param.param.name); });

struct refusal_case {
    const char *name;
    const char *fen;
    const char *setup;
    const char *move;
};

void PrintTo(const refusal_case &c, std::ostream *os) { *os << c.name; }

class Refusals : public Rules, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(Refusals, IllegalMoveReturnsZeroAndChangesNothing) {
    const refusal_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    ASSERT_TRUE(play_moves(c.setup));
    const position_snapshot before = take_snapshot();
    const std::vector<undo_entry> history_before = used_history();
    const int m = listed_move(c.move);
    ASSERT_NE(m, 0) << c.move << " is not generated";

    EXPECT_EQ(make_move(m), 0);
    EXPECT_TRUE(take_snapshot() == before) << placement();
    EXPECT_TRUE(same_history(used_history(), history_before));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Refusals,
    ::testing::Values(
        refusal_case{"castle_kingside_in_check", "4r2k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1"},
        refusal_case{"castle_queenside_in_check", "4r2k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1c1"},
        refusal_case{"castle_f1_attacked_g1_free", "5r1k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1"},
        refusal_case{"castle_g1_attacked", "6rk/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1g1"},
        refusal_case{"castle_d1_attacked", "3r3k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1c1"},
        refusal_case{"castle_c1_attacked", "2r4k/8/8/8/8/8/8/R3K2R w KQ - 0 1", "", "e1c1"},
        refusal_case{"castle_b1_occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "", "e1c1"},
        refusal_case{"castle_g1_occupied_by_enemy", "4k3/8/8/8/8/8/8/R3K1nR w KQ - 0 1", "", "e1g1"},
        refusal_case{"castle_black_in_check", "r3k2r/8/8/8/8/8/8/4R2K b kq - 0 1", "", "e8g8"},
        refusal_case{"castle_black_f8_attacked", "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "", "e8g8"},
        refusal_case{"castle_black_d8_attacked", "r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "", "e8c8"},
        refusal_case{"castle_after_moves_in_check", START_FEN, "e2e4 e7e5 g1f3 f8b4 f1c4 b4d2", "e1g1"},
        refusal_case{"pinned_knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "", "e2c3"},
        refusal_case{"pinned_rook_leaves_the_line", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "", "e2d2"},
        refusal_case{"king_onto_rook_file", "4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", "", "e1f1"},
        refusal_case{"king_along_rook_rank", "4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", "", "e1d2"},
        refusal_case{"king_next_to_king", "8/8/8/8/8/3k4/8/4K3 w - - 0 1", "", "e1e2"},
        refusal_case{"black_king_onto_pawn_attack", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", "", "e8e7"},
        refusal_case{"en_passant_opens_the_rank", "8/3p4/8/K3P2r/8/8/8/7k b - - 0 1", "d7d5", "e5d6"},
        refusal_case{"check_left_unanswered", START_FEN, "e2e4 f7f6 d1h5", "a7a6"}),
    [](const ::testing::TestParamInfo<refusal_case> &param) { return std::string(param.param.name); });

TEST_F(Rules, SquareAttackedIgnoresTheTargetAndPawnsDoNotWrap) {
    struct attack_case {
        const char *fen;
        const char *square;
        int by;
        int expected;
    };
    const attack_case cases[] = {
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "b3", WHITE, 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "h4", WHITE, 0},  // a2 - 9 wraps
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "g3", WHITE, 1},
        {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "a2", WHITE, 0},  // h2 - 7 wraps
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e3", WHITE, 0},  // pawns attack diagonally only
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", "b6", BLACK, 1},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", "h7", BLACK, 0},  // a7 + 7 wraps
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", "g6", BLACK, 1},
        {"4k3/7p/8/8/8/8/8/4K3 w - - 0 1", "a5", BLACK, 0},  // h7 + 9 wraps
        {"4k3/8/8/8/8/8/8/R1N1K3 w - - 0 1", "c1", WHITE, 1},  // own piece on the target
        {"4k3/8/8/8/8/8/8/R1N1K3 w - - 0 1", "h1", WHITE, 0},  // ray blocked at c1
        {"4k3/8/8/8/8/8/8/R1N1K3 w - - 0 1", "a8", WHITE, 1},  // enemy-side square, open file
    };
    for (const attack_case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        ASSERT_TRUE(load_fen(c.fen));
        EXPECT_EQ(square_attacked(square_of(c.square), c.by), c.expected);
    }
}

TEST_F(Rules, SideWithoutKingIsInCheckAndHasNoLegalMove) {
    ASSERT_TRUE(load_fen("8/p7/8/8/8/8/8/4K3 b - - 0 1"));
    EXPECT_EQ(side_in_check(BLACK), 1);
    EXPECT_EQ(side_in_check(WHITE), 0);
    const position_snapshot before = take_snapshot();
    ASSERT_EQ(move_list_start[1] - move_list_start[0], 2);  // a7a6, a7a5
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i) {
        EXPECT_EQ(make_move(move_stack[i].move), 0) << describe(move_stack[i]);
        EXPECT_TRUE(take_snapshot() == before);
    }
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_EQ(side_in_check(WHITE), 1);
    EXPECT_EQ(side_in_check(BLACK), 0);
}

// ---- Repetition count -------------------------------------------------------

const char *const KNIGHTS_DANCE[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};

TEST_F(Rules, KnightsOutAndBackCountOneMoreEveryFourPlies) {
    ASSERT_TRUE(load_fen(START_FEN));
    for (int ply = 1; ply <= 16; ++ply) {
        ASSERT_TRUE(play_moves(KNIGHTS_DANCE[(ply - 1) % 4]));
        SCOPED_TRACE("game_ply " + std::to_string(ply));
        const position_snapshot before = take_snapshot();
        // The start placement returns at plies 4, 8, 12 and 16; plies 1..3
        // have a halfmove clock of 3 or less.
        EXPECT_EQ(count_repetitions(), ply / 4);
        EXPECT_TRUE(take_snapshot() == before);
    }
}

TEST_F(Rules, OneSideReturningIsNoRepetition) {
    ASSERT_TRUE(load_fen(START_FEN));
    ASSERT_TRUE(play_moves("g1f3 b8c6 f3g1 g8f6"));
    EXPECT_EQ(halfmove_clock, 4);
    EXPECT_EQ(count_repetitions(), 0);
}

TEST_F(Rules, ScanCoversHalfmoveClockPlusOneEntriesDownToEntryZero) {
    struct clock_case {
        int clock;
        int expected;
    };
    // After two rounds of the dance (game_ply 8), with the clock overridden.
    const clock_case cases[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0},  // too short to look at the history
        {4, 1}, {6, 1},                  // entries 7..3 and 7..1: one return
        {7, 2},                          // entries 7..0 reach the start
        {100, 2},                        // the scan stops at entry 0
    };
    ASSERT_TRUE(load_fen(START_FEN));
    for (int ply = 0; ply < 8; ++ply) ASSERT_TRUE(play_moves(KNIGHTS_DANCE[ply % 4]));
    for (const clock_case &c : cases) {
        SCOPED_TRACE("halfmove_clock " + std::to_string(c.clock));
        halfmove_clock = c.clock;
        EXPECT_EQ(count_repetitions(), c.expected);
    }
    // An empty history counts nothing, whatever the clock says.
    game_ply = 0;
    halfmove_clock = 50;
    EXPECT_EQ(count_repetitions(), 0);
}

// ---- Take-back at the front ends ---------------------------------------------

// The game API takes a move back with search_ply at 0 and resets it to 0
// afterwards, so unmake_move passes through search_ply -1 on that path.
TEST_F(Rules, TakeBackFromSearchPlyZeroAsTheFrontEndsDo) {
    ASSERT_TRUE(load_fen(START_FEN));
    const position_snapshot start = take_snapshot();
    ASSERT_TRUE(play_moves("e2e4"));
    ASSERT_EQ(search_ply, 0);

    unmake_move();
    EXPECT_EQ(search_ply, -1);
    EXPECT_EQ(game_ply, 0);
    search_ply = 0;
    EXPECT_TRUE(take_snapshot() == start) << placement();
}

}  // namespace
