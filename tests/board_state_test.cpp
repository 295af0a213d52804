// What the position keeps beside the board arrays: the square masks, the
// placed values and material of each side, and the Zobrist key. Every move
// of a tree must leave them equal to a recount of the board, and every
// take-back must bring them back; the key must tell apart exactly what
// makes two positions different.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "rules/rules.h"
#include "support/positions.h"

namespace {

// The kept state recounted from the board arrays; "" when it agrees.
std::string disagreement() {
    uint64_t colors[2] = {0, 0}, pieces[6] = {0, 0, 0, 0, 0, 0};
    int values[2] = {0, 0}, material[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        int color = square_color[sq], piece = square_piece[sq];
        if (color == EMPTY) continue;
        colors[color] |= square_bit(sq);
        pieces[piece] |= square_bit(sq);
        values[color] += placed_values.value[color][piece][sq];
        if (piece != PAWN) material[color] += piece_value[piece];
    }
    std::ostringstream out;
    for (int color = WHITE; color <= BLACK; ++color) {
        if (colors[color] != color_squares[color]) out << " color_squares[" << color << "]";
        if (values[color] != placed_value[color]) out << " placed_value[" << color << "]";
        if (material[color] != piece_material[color]) out << " piece_material[" << color << "]";
    }
    for (int piece = PAWN; piece <= KING; ++piece)
        if (pieces[piece] != piece_squares[piece]) out << " piece_squares[" << piece << "]";
    if (compute_position_key() != position_key) out << " position_key";
    return out.str();
}

// Walks the legal tree to depth; at every node the kept state must agree
// with the board, each history entry must hold the key the move was played
// in, and each take-back must restore everything. Returns the nodes walked.
long walk(int depth, std::string &path) {
    std::string wrong = disagreement();
    if (!wrong.empty()) {
        ADD_FAILURE() << "after" << path << ":" << wrong;
        return 0;
    }
    if (depth == 0) return 1;
    gen_entry list[MAX_GENERATED_MOVES];
    int count = generate_moves(list, MAX_GENERATED_MOVES);
    long nodes = 1;
    for (int i = 0; i < count; ++i) {
        const position_snapshot before = take_snapshot();
        if (!make_move(list[i].move)) {
            EXPECT_TRUE(take_snapshot() == before) << "refused " << move_to_text(list[i].move) << " after" << path;
            continue;
        }
        EXPECT_EQ(game_history[game_ply - 1].key, before.position_key);
        size_t length = path.size();
        path += std::string(" ") + move_to_text(list[i].move);
        nodes += walk(depth - 1, path);
        unmake_move();
        EXPECT_TRUE(take_snapshot() == before) << "taking back" << path;
        path.resize(length);
        if (::testing::Test::HasFailure()) return nodes;
    }
    return nodes;
}

struct tree_case {
    const char *name, *fen;
    int depth;
};

// Castling of both kinds and its lost rights, en passant, promotions by step
// and by capture, captures of rooks on their corners, checks.
const tree_case kTrees[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"en_passant", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
    {"black_promotes", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3},
};

void PrintTo(const tree_case &c, std::ostream *os) { *os << c.name; }

class KeptState : public testing::TestWithParam<tree_case> {};

TEST_P(KeptState, AgreesWithARecountThroughoutTheTree) {
    ASSERT_TRUE(load_fen(GetParam().fen));
    std::string path;
    EXPECT_GT(walk(GetParam().depth, path), 100);
}

INSTANTIATE_TEST_SUITE_P(Trees, KeptState, testing::ValuesIn(kTrees),
                         [](const testing::TestParamInfo<tree_case> &param) { return std::string(param.param.name); });

uint64_t key_of(const char *fen) {
    EXPECT_TRUE(load_fen(fen)) << fen;
    return position_key;
}

uint64_t key_after(const char *moves) {
    new_game();
    EXPECT_TRUE(play_moves(moves)) << moves;
    return position_key;
}

TEST(PositionKey, TranspositionsShareAKeyAndPlacedPositionsMatchPlayedOnes) {
    EXPECT_EQ(key_after("g1f3 g8f6 b1c3"), key_after("b1c3 g8f6 g1f3"));
    EXPECT_EQ(key_after("e2e4 e7e5"), key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    // Out and back: the starting position again, the same key.
    EXPECT_EQ(key_after("g1f3 g8f6 f3g1 f6g8"), key_of(START_FEN));
}

TEST(PositionKey, SideCastlingRightsAndEnPassantSquareEachChangeIt) {
    const char *base = "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1";
    const char *others[] = {
        "r3k2r/8/8/3pP3/8/8/8/R3K2R b KQkq - 0 1",  // Black to move, no en passant
        "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq - 0 1",  // no en-passant square
        "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kkq d6 0 1",  // one right fewer
        "r3k2r/8/8/3pP3/8/8/8/R3K2R w - d6 0 1",    // no rights
        "r3k2r/8/8/3pP3/8/8/8/R3K1R1 w Qkq d6 0 1", // a rook elsewhere
    };
    std::set<uint64_t> keys = {key_of(base)};
    for (const char *fen : others) keys.insert(key_of(fen));
    EXPECT_EQ(keys.size(), 1 + sizeof others / sizeof others[0]);
    // The half-move clock is no part of it.
    EXPECT_EQ(key_of("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 37 60"), key_of(base));
}

TEST(PositionKey, HandingTheMoveOverKeepsItCounted) {
    ASSERT_TRUE(load_fen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    const uint64_t white_to_move = position_key;
    hand_move_to(BLACK);
    EXPECT_EQ(position_key, compute_position_key());
    EXPECT_NE(position_key, white_to_move);
    hand_move_to(BLACK);
    EXPECT_EQ(position_key, compute_position_key());
    hand_move_to(WHITE);
    // The en-passant square went with the first hand-over.
    EXPECT_EQ(position_key, key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"));
}

// Every history entry holds the key of the position its move was played in,
// the same one a set-up of that position gets: what a repetition scan reads.
TEST(PositionKey, HistoryEntriesHoldTheKeyOfThePositionBeforeTheirMove) {
    new_game();
    const char *moves[] = {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "d8d2", "b1d2", "e7e5", "g1f3", "e5e4", "e1g1"};
    uint64_t keys[sizeof moves / sizeof moves[0]];
    int played = 0;
    for (const char *move : moves) {
        keys[played++] = position_key;
        ASSERT_EQ(type_move(move), 1) << move;
    }
    for (int i = 0; i < played; ++i) EXPECT_EQ(game_history[i].key, keys[i]) << moves[i];
    for (int i = played - 1; i >= 0; --i) {
        ASSERT_EQ(take_back_move(), 1);
        EXPECT_EQ(position_key, keys[i]) << "taking back " << moves[i];
    }
}

TEST(PositionKey, EveryKeyOfTheTableIsDistinctAndNonZero) {
    std::set<uint64_t> keys(&zobrist.piece[0][0][0], &zobrist.piece[0][0][0] + 2 * 6 * 64);
    keys.insert(zobrist.side);
    keys.insert(std::begin(zobrist.castle), std::end(zobrist.castle));
    keys.insert(std::begin(zobrist.en_passant), std::end(zobrist.en_passant));
    keys.insert(0);
    EXPECT_EQ(keys.size(), 2u * 6 * 64 + 1 + 16 + 64 + 1);
}

}  // namespace
