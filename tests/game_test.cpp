// The game API: set-ups (the checked FEN loader above all), moves at the
// root, and coordinate text both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fen.h"
#include "rules/rules_internal.h"
#include "search/search.h"

namespace {

std::vector<gen_entry> game_moves() { return {game_list, game_list + game_list_count}; }

// The game as the front ends see it: position, used history, the game's list.
struct game_snapshot {
    position_snapshot position;
    std::vector<undo_entry> history;
    std::vector<gen_entry> list;

    static game_snapshot now() {
        return {take_snapshot(), {game_history, game_history + game_ply}, game_moves()};
    }
    bool operator==(const game_snapshot &o) const {
        return position == o.position && history.size() == o.history.size() &&
               std::equal(history.begin(), history.end(), o.history.begin(),
                          [](const undo_entry &a, const undo_entry &b) { return memcmp(&a, &b, sizeof a) == 0; }) &&
               list.size() == o.list.size() &&
               std::equal(list.begin(), list.end(), o.list.begin(),
                          [](const gen_entry &a, const gen_entry &b) { return a.move == b.move; });
    }
};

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

}  // namespace
