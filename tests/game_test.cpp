// The game API: set-ups (the checked FEN loader above all), moves at the
// root, coordinate text both ways with typed moves as the front ends take
// them, and the game history's last entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "rules/rules_internal.h"
#include "search/search.h"
#include "support/positions.h"
#include "support/vorne_output.h"

namespace {

std::vector<gen_entry> game_moves() { return {game_list, game_list + game_list_count}; }


// The game's list holds exactly the moves generation gives for the position now.
void expect_game_list_current() {
    std::vector<gen_entry> list = game_moves();
    std::vector<gen_entry> fresh(MAX_GENERATED_MOVES);
    fresh.resize(generate_moves(fresh.data(), MAX_GENERATED_MOVES));
    ASSERT_EQ(list.size(), fresh.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].move, fresh[i].move) << i;
}

// ---- Set-ups -----------------------------------------------------------------

TEST(GameSetup, NamedPositionsAreTheirFen) {
    const struct {
        void (*setup)();
        const char *fen;
    } cases[] = {
        {new_game, START_FEN},
        {setup_bench_position, "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/4K3 b - - 7 1"));  // leftovers to clear
        ASSERT_TRUE(play_moves("e8d8"));
        c.setup();
        const game_snapshot named = game_snapshot::now();
        ASSERT_EQ(setup_fen_position(c.fen), nullptr);
        EXPECT_TRUE(game_snapshot::now() == named);
        expect_game_list_current();
    }
}

TEST(GameSetup, FenWithFourOrSixFieldsAndAnyReachableEnPassantSquare) {
    const struct {
        const char *fen;
        int side, castle_rights, en_passant, halfmove;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", BLACK, 15, square_of("e3"), 0},
        // No black pawn can take on e3, but the double step made the square.
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", BLACK, 0, square_of("e3"), 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 40", WHITE, 0, square_of("d6"), 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qK - 12 30", WHITE, CR_WHITE_KINGSIDE | CR_BLACK_QUEENSIDE, -1, 12},
        // Any white space stands between the fields.
        {"\t4k3/8/8/8/8/8/8/4K3  w\n-   -  0 1 ", WHITE, 0, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fen);
        new_game();
        ASSERT_TRUE(play_moves("e2e4"));
        EXPECT_EQ(setup_fen_position(c.fen), nullptr);
        EXPECT_EQ(side_to_move, c.side);
        EXPECT_EQ(other_side, c.side ^ 1);
        EXPECT_EQ(castle_rights, c.castle_rights);
        EXPECT_EQ(en_passant_square, c.en_passant);
        EXPECT_EQ(halfmove_clock, c.halfmove);
        EXPECT_EQ(game_ply, 0);
        expect_game_list_current();
    }
}

// Each bad FEN gets a message naming what is wrong, and the game it would
// have replaced goes on untouched: position, history and ply 0's list.
TEST(GameSetup, BadFenIsRefusedWithAReasonAndTheGameKept) {
    const struct {
        const char *fen;
        const char *reason;  // a part of the message
    } cases[] = {
        {"", "4 or 6 fields"},
        {"4k3/8/8/8/8/8/8/4K3 w -", "4 or 6 fields"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0", "4 or 6 fields"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", "more than 6"},
        {"4k3/8/8/8/8/8/8/4KX2 w - - 0 1", "bad character 'X'"},
        {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "rank 1 of the FEN has 7 squares"},
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "rank 1 of the FEN has more than 8"},
        {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", "bad character '9'"},
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", "7 ranks"},
        {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "more than 8 ranks"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "not w or b"},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", "not w or b"},
        {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "bad castling field"},
        {"4k3/8/8/8/8/8/8/4K3 w X - 0 1", "bad castling field"},
        {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "bad en-passant field"},
        {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "bad en-passant field"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "halfmove clock 'x' is not a number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "halfmove clock '-1' is not a number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1.", "move number '1.' is not a number"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 1", "halfmove clock is above"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black has no king"},
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", "White has no king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "White has more than one king"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn stands on a8"},
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "pawn stands on a1"},
        {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "White has a castling right without"},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "White has a castling right without"},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", "Black has a castling right without"},
        {"r4k2/8/8/8/8/8/8/4K3 w q - 0 1", "Black has a castling right without"},
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "no double step of Black"},  // wrong side's square
        {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "no double step of White"},    // no pawn in front
        {"4k3/8/8/8/4P3/4P3/8/4K3 b - e3 0 1", "no double step of White"}, // the square is occupied
        {"4k3/8/8/8/4P3/8/4B3/4K3 b - e3 0 1", "no double step of White"}, // it came from a full square
        {"4k3/8/8/8/4p3/8/8/4K3 b - e3 0 1", "no double step of White"},   // the pawn is Black's
        {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", nullptr},                      // a legal one, for contrast
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "Black is in check but not to move"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "White is in check but not to move"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.fen + "'");
        new_game();
        ASSERT_TRUE(play_moves("e2e4 e7e5 g1f3"));
        const game_snapshot before = game_snapshot::now();
        const char *error = setup_fen_position(c.fen);
        if (c.reason == nullptr) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(game_snapshot::now() == before);
        // The game goes on: the kept position takes its next move.
        EXPECT_TRUE(play_moves("b8c6"));
    }
}

// ---- Moves at the root -----------------------------------------------------

// Every change of the position leaves the game's list current, and a search
// leaves it as it was.
TEST(GameMoves, EveryChangeLeavesTheGameListCurrent) {
    new_game();
    expect_game_list_current();
    const char *const moves[] = {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5"};
    for (const char *text : moves) {
        SCOPED_TRACE(text);
        std::vector<gen_entry> before = game_moves();
        find_best_move(search_limits{3, NO_TIME_LIMIT_MS}, nullptr);
        std::vector<gen_entry> after = game_moves();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].move, before[i].move) << i;
        ASSERT_TRUE(type_move(text));
        expect_game_list_current();
    }
    ASSERT_EQ(game_ply, 5);
    EXPECT_EQ(take_back_move(), 1);
    expect_game_list_current();
    EXPECT_EQ(game_ply, 4);

    // The side commands hand the move over without a move, clearing the
    // en-passant square, which would belong to the wrong side.
    ASSERT_TRUE(play_moves("c2c4"));
    ASSERT_EQ(en_passant_square, square_of("c3"));
    hand_move_to(WHITE);
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(other_side, BLACK);
    EXPECT_EQ(en_passant_square, -1);
    EXPECT_EQ(game_ply, 0);
    expect_game_list_current();
    EXPECT_EQ(take_back_move(), 0);  // the history restarted
}

TEST(GameMoves, RefusedMovesAndTakeBacksChangeNothing) {
    new_game();
    const game_snapshot start = game_snapshot::now();
    EXPECT_EQ(take_back_move(), 0);
    EXPECT_TRUE(game_snapshot::now() == start);
    EXPECT_EQ(play_move(text_to_move("e1g1", 'n', 'b', 'r')), 0);  // listed, but blocked
    EXPECT_TRUE(game_snapshot::now() == start);
    EXPECT_EQ(text_to_move("e2e5", 'n', 'b', 'r'), 0);
}

// ---- Coordinate text both ways ---------------------------------------------

// Every legal root move reads back as itself from its own text, promotions
// included, with either front end's letters for the lower-case text written.
TEST(GameText, EveryLegalMoveReadsBackFromItsText) {
    const char *const fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    };
    for (const char *fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_EQ(setup_fen_position(fen), nullptr);
        int legal = 0;
        for (const gen_entry &entry : game_moves()) {
            if (!make_move(entry.move)) continue;
            unmake_move();
            ++legal;
            std::string text = move_to_text(entry.move);
            EXPECT_EQ(text_to_move(text.c_str(), 'n', 'b', 'r'), entry.move) << text;
        }
        EXPECT_GT(legal, 0);
    }
}

// A move's code from its squares' text, its promotion piece and its flags.
int code(const char *from, const char *to, int promote, int bits) {
    return encode_move(square_of(from), square_of(to), promote, bits);
}

// A typed move as the front ends take it, with their promotion letters: the
// move the text names, played. 1, or 0 with nothing changed.
int match_user_move(const char *text, char knight, char bishop, char rook) {
    int move = text_to_move(text, knight, bishop, rook);
    return move != 0 && play_move(move);
}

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
        const game_snapshot before = game_snapshot::now();
        const int result = match_user_move(c.text, 'N', 'B', 'R');
        if (c.expected_move == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(game_snapshot::now() == before);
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
        const game_snapshot before = game_snapshot::now();
        for (const char *letters : {"NBR", "nbr"}) {
            EXPECT_EQ(match_user_move(c.text, letters[0], letters[1], letters[2]), 0);
            EXPECT_TRUE(game_snapshot::now() == before);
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

// ---- The game history's last entries ----------------------------------------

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
    const game_snapshot before = game_snapshot::now();
    const char *next = KNIGHTS_DANCE[799 % 4];
    EXPECT_EQ(match_user_move(next, 'N', 'B', 'R'), 0);
    EXPECT_EQ(match_user_move(next, 'n', 'b', 'r'), 0);
    EXPECT_TRUE(game_snapshot::now() == before);

    // The probe runs in the last entry and takes it back.
    EXPECT_EQ(announce(), FIFTY_MOVES);
    EXPECT_TRUE(game_snapshot::now() == before);

    // The refusal is the limit's: the move itself is legal here.
    int legal_reply = 0;
    for (const gen_entry &entry : game_moves())
        if (entry.move == code("f6", "g8", 0, 0)) legal_reply = entry.move;
    ASSERT_NE(legal_reply, 0);
    EXPECT_EQ(make_move(legal_reply), 1);
    unmake_move();
    EXPECT_TRUE(game_snapshot::now() == before);
}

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

}  // namespace
