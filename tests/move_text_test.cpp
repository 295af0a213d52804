// Move text and results: move_to_text, text_to_move with play_move as the
// front ends use them, announce_result and the game-history limit on typed
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fen.h"
#include "console/console.h"
#include "rules/rules_internal.h"
#include "search/search.h"

namespace {

const std::string WHITE_MATED = "0-1 {Pretas dao Mate}\n";
const std::string BLACK_MATED = "1-0 {Brancas dao Mate}\n";
const std::string STALEMATE = "1/2-1/2 {empatam}\n";
// Latin-1: 0xE7 is c-cedilla, 0xE3 is a-tilde.
const std::string REPETITION = "1/2-1/2 {emprate por repeti\xE7\xE3o}\n";
const std::string FIFTY_MOVES = "1/2-1/2 {empate - regra dos 50 lances}\n";

const char *const KNIGHTS_DANCE[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};

// A typed move as the front ends take it, with their promotion letters: the
// move the text names, played. 1, or 0 with nothing changed.
int match_user_move(const char *text, char knight, char bishop, char rook) {
    int move = text_to_move(text, knight, bishop, rook);
    return move != 0 && play_move(move);
}

std::string announce() {
    testing::internal::CaptureStdout();
    announce_result();
    return testing::internal::GetCapturedStdout();
}

std::vector<undo_entry> used_history() { return {game_history, game_history + game_ply}; }

std::vector<gen_entry> game_moves() { return {game_list, game_list + game_list_count}; }

bool same_bytes(const void *a, const void *b, size_t size) { return size == 0 || memcmp(a, b, size) == 0; }

// Position, used history and the game's list, for "nothing changed" checks.
struct game_view {
    position_snapshot position;
    std::vector<undo_entry> history;
    std::vector<gen_entry> list;

    static game_view now() { return {take_snapshot(), used_history(), game_moves()}; }
    bool operator==(const game_view &o) const {
        return position == o.position && history.size() == o.history.size() &&
               same_bytes(history.data(), o.history.data(), history.size() * sizeof(undo_entry)) &&
               list.size() == o.list.size() &&
               same_bytes(list.data(), o.list.data(), list.size() * sizeof(gen_entry));
    }
};

int code(const char *from, const char *to, int promote, int bits) {
    return encode_move(square_of(from), square_of(to), promote, bits);
}

// ---- move_to_text ------------------------------------------------------------

TEST(MoveToText, WritesSquaresAndALowerCasePromotionLetter) {
    struct text_case {
        int move;
        const char *text;
    };
    const text_case cases[] = {
        {code("e2", "e4", 0, 24), "e2e4"},
        {code("e7", "e8", KNIGHT, 48), "e7e8n"},
        {code("e7", "e8", BISHOP, 48), "e7e8b"},
        {code("e7", "e8", ROOK, 48), "e7e8r"},
        {code("e7", "e8", QUEEN, 48), "e7e8q"},
        {code("b2", "a1", KNIGHT, 49), "b2a1n"},
        {code("a8", "h1", 0, 0), "a8h1"},
        {code("h1", "a8", 0, 1), "h1a8"},
        {code("e1", "c1", 0, MF_CASTLE), "e1c1"},
    };
    for (const text_case &c : cases) EXPECT_STREQ(move_to_text(c.move), c.text);
}

// ---- Typed moves: text_to_move and play_move ---------------------------------

TEST(MatchUserMove, InitialPositionTexts) {
    struct match_case {
        const char *text;
        int expected_move;  // 0: refused
    };
    const match_case cases[] = {
        {"e2e4", code("e2", "e4", 0, 24)},
        {"e2e4Q", code("e2", "e4", 0, 24)},  // a fifth letter counts for promotions only
        {"g1f3", code("g1", "f3", 0, 0)},
        {"e2e5", 0},
        {"e2", 0},
        {"e2e", 0},
        {"", 0},
        {"i8a6", 0},
        {"E2E4", 0},
        {"e2E4", 0},
        {"e0e4", 0},
        {"e2e9", 0},
        {"e1g1", 0},  // listed, refused by make_move: pieces stand in between
    };
    for (const match_case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        ASSERT_TRUE(load_fen(START_FEN));
        const game_view before = game_view::now();
        const int result = match_user_move(c.text, 'N', 'B', 'R');
        if (c.expected_move == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(game_view::now() == before);
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(game_ply, 1);
        EXPECT_EQ(game_history[0].move, c.expected_move);
        EXPECT_EQ(side_to_move, BLACK);
        const int to = move_to(c.expected_move);
        EXPECT_EQ(square_color[to], WHITE);
        EXPECT_EQ(square_color[move_from(c.expected_move)], EMPTY);
    }
}

TEST(MatchUserMove, RejectedMoveLeavesPositionHistoryAndListAlone) {
    struct reject_case {
        const char *fen;
        const char *setup;
        const char *text;
    };
    const char *const in_check = "e2e4 f7f6 d1h5";  // Black to move, in check from h5
    const reject_case cases[] = {
        {START_FEN, in_check, "a7a6"},  // leaves the check standing
        {START_FEN, in_check, "e8f7"},  // king onto an attacked square
        {START_FEN, in_check, "a7a2"},  // no such move
        {START_FEN, in_check, "E7E5"},
        {START_FEN, in_check, "i8a6"},
        {START_FEN, in_check, "g7"},
        {"r5k1/8/8/8/8/8/8/R3K2R b KQ - 0 1", "a8e8", "e1g1"},  // castling out of check
        {"r5k1/8/8/8/8/8/8/R3K2R b KQ - 0 1", "a8e8", "e1c1"},
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e1d1 e8d8 d1e1 d8e8", "e2c3"},  // pinned knight
    };
    for (const reject_case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.setup + " " + c.text);
        ASSERT_TRUE(load_fen(c.fen));
        ASSERT_TRUE(play_moves(c.setup));
        ASSERT_GT(game_ply, 0);
        const game_view before = game_view::now();
        for (const char *letters : {"NBR", "nbr"}) {
            EXPECT_EQ(match_user_move(c.text, letters[0], letters[1], letters[2]), 0);
            EXPECT_TRUE(game_view::now() == before);
        }
    }
    // The position in check still takes its one good reply.
    ASSERT_TRUE(load_fen(START_FEN));
    ASSERT_TRUE(play_moves(in_check));
    EXPECT_EQ(match_user_move("g7g6", 'N', 'B', 'R'), 1);
}

TEST(MatchUserMove, PromotionLetterIsTheCallersAndDefaultsToQueen) {
    struct promotion_case {
        const char *fen;
        const char *text;
        const char *letters;  // the caller's knight, bishop and rook letters
        int piece;
        int bits;
    };
    const char *const e7_pawn = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    const char *const b7_pawn = "n1b1k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
    const promotion_case cases[] = {
        // Console letters.
        {e7_pawn, "e7e8", "NBR", QUEEN, 48},
        {e7_pawn, "e7e8q", "NBR", QUEEN, 48},
        {e7_pawn, "e7e8N", "NBR", KNIGHT, 48},
        {e7_pawn, "e7e8B", "NBR", BISHOP, 48},
        {e7_pawn, "e7e8R", "NBR", ROOK, 48},
        {e7_pawn, "e7e8n", "NBR", QUEEN, 48},
        {e7_pawn, "e7e8x", "NBR", QUEEN, 48},
        // Xboard letters.
        {e7_pawn, "e7e8n", "nbr", KNIGHT, 48},
        {e7_pawn, "e7e8b", "nbr", BISHOP, 48},
        {e7_pawn, "e7e8r", "nbr", ROOK, 48},
        {e7_pawn, "e7e8N", "nbr", QUEEN, 48},
        {e7_pawn, "e7e8", "nbr", QUEEN, 48},
        // Three promotion targets share one pawn.
        {b7_pawn, "b7a8R", "NBR", ROOK, 49},
        {b7_pawn, "b7c8b", "nbr", BISHOP, 49},
        {b7_pawn, "b7b8", "NBR", QUEEN, 48},
        {b7_pawn, "b7b8N", "NBR", KNIGHT, 48},
    };
    for (const promotion_case &c : cases) {
        // A search in between, which reorders its own lists, changes nothing.
        for (bool searched : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + " with " + c.letters + (searched ? ", after a search" : ""));
            ASSERT_TRUE(load_fen(c.fen));
            if (searched) find_best_move(search_limits{2, NO_TIME_LIMIT_MS}, nullptr);
            const int to = square_of(c.text + 2);
            ASSERT_EQ(match_user_move(c.text, c.letters[0], c.letters[1], c.letters[2]), 1);
            EXPECT_EQ(square_color[to], WHITE);
            EXPECT_EQ(square_piece[to], c.piece);
            ASSERT_EQ(game_ply, 1);
            EXPECT_EQ(game_history[0].move, encode_move(square_of(c.text), to, c.piece, c.bits));
        }
    }
}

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
    const game_view before = game_view::now();
    EXPECT_EQ(announce(), c.line);
    EXPECT_TRUE(game_view::now() == before);
}

INSTANTIATE_TEST_SUITE_P(
    MoveText, AnnounceResult,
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
            ASSERT_EQ(match_user_move(KNIGHTS_DANCE[(ply - 1) % 4], 'N', 'B', 'R'), 1);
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

// ---- The game-history limit ----------------------------------------------------

TEST(GameHistoryLimit, TypedMovesStopAt799SoTheProbeFitsInTheLastEntry) {
    ASSERT_TRUE(load_fen(START_FEN));
    testing::internal::CaptureStdout();  // the dance announces draws on the way
    int accepted = 0;
    for (int ply = 0; ply < GAME_HISTORY_SIZE - 1; ++ply) {
        if (!match_user_move(KNIGHTS_DANCE[ply % 4], 'N', 'B', 'R')) break;
        ++accepted;
        announce_result();
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(accepted, 799);
    ASSERT_EQ(game_ply, 799);

    // The 800th move is refused by both front ends' letters, changing nothing.
    const game_view before = game_view::now();
    const char *next = KNIGHTS_DANCE[799 % 4];
    EXPECT_EQ(match_user_move(next, 'N', 'B', 'R'), 0);
    EXPECT_EQ(match_user_move(next, 'n', 'b', 'r'), 0);
    EXPECT_TRUE(game_view::now() == before);

    // The probe runs in the last entry and takes it back.
    EXPECT_EQ(announce(), FIFTY_MOVES);
    EXPECT_TRUE(game_view::now() == before);

    // The refusal is the limit's: the move itself is legal here.
    int legal_reply = 0;
    for (const gen_entry &entry : game_moves())
        if (entry.move == code("f6", "g8", 0, 0)) legal_reply = entry.move;
    ASSERT_NE(legal_reply, 0);
    EXPECT_EQ(make_move(legal_reply), 1);
    unmake_move();
    EXPECT_TRUE(game_view::now() == before);
}

}  // namespace
