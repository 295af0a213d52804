// Static evaluation: whole-position scores worked out by hand from the
// tables, and the symmetries the score must keep.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "rules/rules.h"
#include "support/positions.h"

namespace {

// A position given either as FEN or as moves played from the start.
struct eval_case {
    const char *name;
    const char *fen;    // nullptr: play `moves` from the initial position
    const char *moves;
    int expected;       // from the point of view of the side to move
    int mirror_shift;   // change of the score in the mirrored game: a White
                        // knight on f3 earns 5, a Black one on f6 earns 0
};

void set_up(const eval_case &c) {
    if (c.fen) {
        ASSERT_TRUE(load_fen(c.fen)) << c.fen;
    } else {
        setup_initial_position();
        ASSERT_TRUE(play_moves(c.moves)) << c.moves;
    }
}

void flip_side_to_move() {
    side_to_move ^= 1;
    other_side ^= 1;
}

// Swaps the colours and reflects the board top to bottom, and hands the move
// to the other side: the same game seen from the other chair.
// (Put on the board as a set-up, so that the position's masks and sums are
// those of the mirrored board.)
void mirror_position() {
    position_setup mirrored = current_position();
    for (int sq = 0; sq < 64; ++sq) {
        mirrored.color[sq ^ 56] = square_color[sq] == EMPTY ? EMPTY : square_color[sq] ^ 1;
        mirrored.piece[sq ^ 56] = square_piece[sq];
    }
    mirrored.side_to_move ^= 1;
    mirrored.castle_rights = (castle_rights & 3) << 2 | castle_rights >> 2;
    if (en_passant_square != -1) mirrored.en_passant_square = en_passant_square ^ 56;
    place_position(mirrored);
}

const eval_case kCases[] = {
    // Worked whole-position values.
    {"initial", nullptr, "", 0, 0},
    {"after e2e4", nullptr, "e2e4", -13, 0},
    // Mirrored, the same board with Black to move: each knight trades places
    // with the other, White's loses 5 and Black's gains 5: 5 - 10.
    {"knights f3 f6", nullptr, "g1f3 g8f6", 5, -10},
    {"knights c3 c6", nullptr, "b1c3 b8c6", 0, 0},
    // Mirrored, only White's f3 knight (now Black's on f6) loses its 5.
    {"castled king", nullptr, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1", -46, 5},
    {"benchmark", "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1", nullptr,
     62, 0},
    // Castling rights, en passant square and clocks play no part.
    {"after e2e4, other extras", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - e3 37 60",
     nullptr, -13, 0},
    {"two kings", "k7/8/8/8/4K3/8/8/8 w - - 0 1", nullptr, 60, 0},

    // Rooks, with no opposing pieces: end-game tables for kings (e1/e8: 30).
    // Open a-file 18 + rook_table a1 5: 630 + 23 + 30 - 30.
    {"rook open file", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", nullptr, 653, 0},
    // Half-open 21 + 5; the a7 pawn reads pawn_table_eg a2 = -3:
    // (630 + 26 + 30) - (110 - 3 + 30) = 549.
    {"rook half-open file", "4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", nullptr, 549, 0},
    // Own pawn on the file: no bonus and no table entry; pawn a2 eg -3:
    // (630 + 0 + 107 + 30) - 30 = 737.
    {"rook behind own pawn", "4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", nullptr, 737, 0},
    // Seventh rank: open file 18 + rook_table a7 0 + 50: 630 + 68 + 30 - 30.
    {"rook on seventh", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", nullptr, 698, 0},
    // Seventh rank with own a2 pawn: only the 50: (630 + 50 + 107 + 30) - 30.
    {"rook on seventh, own pawn", "4k3/R7/8/8/8/8/P7/4K3 w - - 0 1", nullptr, 787, 0},

    // Middle-game pawns. Frame: Black Ke8 Qd8 Rh8 against a White Ke1 with
    // pawns. Black's 1580 of pieces puts White's pawns and king in the middle
    // game; White has no pieces, so Black's king and pawns use end-game tables.
    // Black's fixed part: 950 + 630 material, queen d8 (d1 from Black's side)
    // 20, king 30 (king_table_eg e1), rook h8 on an open h-file 18 + 5: 1653.
    // White's king on e1: -10 per pawnless d/e/f file, times 1580 / 3000.
    // a2: 1 - 18 isolated, a7 stops it passing; king -30 * 1580 / 3000 = -15.
    // (110 - 17 - 15) - (1653 + 110 - 3) = 78 - 1760.
    {"isolated a-pawn", "3qk2r/p7/8/8/8/8/P7/4K3 w - - 0 1", nullptr, -1682, 0},
    // a2 and b2 shelter each other: 1 + 1; (220 + 2 - 15) - (1653 + 214).
    {"a- and b-pawns", "3qk2r/pp6/8/8/8/8/PP6/4K3 w - - 0 1", nullptr, -1660, 0},
    // d2 -2, e2 -2, e4 11 - 15 doubled, f2 4; king 0 (pawns on d, e, f):
    // (440 - 4) - (1653 + 330 - 9) = 436 - 1974.
    {"doubled e-pawns", "3qk2r/3ppp2/8/8/4P3/8/3PPP2/4K3 w - - 0 1", nullptr, -1538, 0},
    // e5: 12 + (7 - 3) * 18 = 84 (d5 level with it does not stop it);
    // f2: 4 - 10 backward (e5 ahead, g empty) + 18 passed = 12; king 0.
    // (220 + 96) - (1653 + 110 - 1) = 316 - 1762.
    {"passed e-pawn", "3qk2r/8/8/3pP3/8/8/5P2/4K3 w - - 0 1", nullptr, -1446, 0},
    // f7 is ahead of e5 on a neighbour file: e5 12, f2 4 - 10 = -6.
    // (220 + 6) - (1762 + 110 - 3) = 226 - 1869.
    {"e-pawn stopped by f7", "3qk2r/5p2/8/3pP3/8/8/5P2/4K3 w - - 0 1", nullptr, -1643, 0},
    // d2 with c4 and e4 both ahead: -2 - 10; c4 5; e4 11; king: f open,
    // -10 * 1580 / 3000 = -5. (330 + 4 - 5) - (1653 + 330 - 9) = 329 - 1974.
    {"backward d-pawn", "3qk2r/2ppp3/8/8/2P1P3/8/3P4/4K3 w - - 0 1", nullptr, -1645, 0},

    // King shelter against Black's full set of pieces (3470). Black's side:
    // 3470 + king 30 + Ra8 23 + knights -5 -5 + bishops -5 -5 + Qd8 20 = 3523,
    // Rh8 18 + 5 with an open h-file, 0 behind its own h-pawn.
    // Ke1 with d, e, f open: -30 * 3470 / 3000 = -34.7, truncated to -34.
    // -34 - (3523 + 23).
    {"king e1, open centre", "rnbqkbnr/8/8/8/8/8/8/4K3 w - - 0 1", nullptr, -3580, 0},
    // Kg1: 40 + h 0 + g 0 + f (-25, no own pawn; f7 counts 0) / 2 = -12 -> 28;
    // 28 * 3470 / 3000 = 32. Pawns g2 1, h2 1 (f7 g7 h7 stop them).
    // (220 + 2 + 32) - (3523 + 330 - 9) = 254 - 3844.
    {"king g1, -25 third file", "rnbqkbnr/5ppp/8/8/8/8/6PP/6K1 w - - 0 1", nullptr, -3590, 0},
    // The queen's side by the same sums: Kc1 40 + a 0 + b 0 + c -25 / 2 -> 28,
    // 32 after scaling; a2 1, b2 1; Rh8 23 on the open h-file, Ra8 0.
    {"king c1, -25 third file", "rnbqkbnr/ppp5/8/8/8/8/PP6/2K5 w - - 0 1", nullptr, -3590, 0},
    // f file: own f2 0, no enemy pawn -15; -15 / 2 = -7 -> 33 * 3470 / 3000 = 38.
    // Pawns f2 4, g2 1, h2 1. (330 + 6 + 38) - (3523 + 220 - 6) = 374 - 3737.
    {"king g1, -15 third file", "rnbqkbnr/6pp/8/8/8/8/5PPP/6K1 w - - 0 1", nullptr, -3363, 0},

    // Phase boundary, White Kg1 and h2 against Black Ke8 (eg 30) and:
    // - at most 950: end-game tables, h2 -3, Kg1 10: White 117.
    // - 1260: middle game, h2 1 - 18 isolated + 18 passed = 1; Kg1 40 + h -15
    //   + g -40 + f -40 / 2 = -35, * 1260 / 3000 = -14: White 111 - 14 = 97.
    // Queen d8: 950 + 20 + 30.
    {"lone queen", "3qk3/8/8/8/8/8/7P/6K1 w - - 0 1", nullptr, 117 - 1000, 0},
    // Ra8 23, Bc8 -5: 630 + 23 + 320 - 5 + 30.
    {"rook and bishop", "r1b1k3/8/8/8/8/8/7P/6K1 w - - 0 1", nullptr, 117 - 998, 0},
    // Ra8 23, Nb8 -5: 630 + 23 + 310 - 5 + 30.
    {"rook and knight", "rn2k3/8/8/8/8/8/7P/6K1 w - - 0 1", nullptr, 117 - 988, 0},
    // Qd8 20, Nb8 -5: 950 + 20 + 310 - 5 + 30.
    {"queen and knight", "1n1qk3/8/8/8/8/8/7P/6K1 w - - 0 1", nullptr, 97 - 1305, 0},
    // Ra8 23, Rh8 on the half-open h-file 21 + 5: 1260 + 23 + 26 + 30.
    {"two rooks", "r3k2r/8/8/8/8/8/7P/6K1 w - - 0 1", nullptr, 97 - 1339, 0},
};

void PrintTo(const eval_case &c, std::ostream *os) { *os << c.name; }

class EvalCase : public testing::TestWithParam<eval_case> {};

TEST_P(EvalCase, ScoresAsWorkedOut) {
    ASSERT_NO_FATAL_FAILURE(set_up(GetParam()));
    EXPECT_EQ(evaluate(), GetParam().expected);
}

TEST_P(EvalCase, SwappingOnlyTheSideToMoveNegates) {
    ASSERT_NO_FATAL_FAILURE(set_up(GetParam()));
    flip_side_to_move();
    EXPECT_EQ(evaluate(), -GetParam().expected);
}

// The mirrored game scores the same for the mirrored side, but for the knight
// tables' one difference: this runs every White term above through Black's
// code as well, and the other way round.
TEST_P(EvalCase, MirroredPositionScoresTheSame) {
    ASSERT_NO_FATAL_FAILURE(set_up(GetParam()));
    mirror_position();
    EXPECT_EQ(evaluate(), GetParam().expected + GetParam().mirror_shift);
}

std::string case_name(const testing::TestParamInfo<eval_case> &param_info) {
    std::string name;
    for (const char *p = param_info.param.name; *p; ++p)
        name += isalnum((unsigned char)*p) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Positions, EvalCase, testing::ValuesIn(kCases), case_name);

// Every call starts from a clean slate: pawn files and material from an
// earlier, busier position must not leak into the next one.
TEST(Eval, NothingCarriesOverBetweenCalls) {
    ASSERT_TRUE(load_fen("3qk2r/2ppp3/8/8/2P1P3/8/3P4/4K3 w - - 0 1"));
    EXPECT_EQ(evaluate(), -1645);
    ASSERT_TRUE(load_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    EXPECT_EQ(evaluate(), 653);
    ASSERT_TRUE(load_fen("3qk2r/2ppp3/8/8/2P1P3/8/3P4/4K3 w - - 0 1"));
    EXPECT_EQ(evaluate(), -1645);
}

// Visits every node of the legal tree to depth, in generation order.
void walk_tree(int depth, const std::function<void()> &visit) {
    visit();
    if (depth == 0) return;
    gen_entry list[MAX_GENERATED_MOVES];
    int count = generate_moves(list, MAX_GENERATED_MOVES);
    for (int i = 0; i < count; ++i) {
        if (!make_move(list[i].move)) continue;
        walk_tree(depth - 1, visit);
        unmake_move();
    }
}

// The pawn cache gives what a count from nothing gives. The trees are
// scored as the search scores them, the cache kept throughout (thousands of
// pawn structures, some sharing a place of the cache); then every 37th node
// again, just after the cache was emptied.
TEST(Eval, ThePawnCacheScoresAsAnEmptyOne) {
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    reset_eval_state();
    std::vector<int> warm;
    for (const char *fen : fens) {
        ASSERT_TRUE(load_fen(fen));
        walk_tree(3, [&] { warm.push_back(evaluate()); });
    }
    size_t node = 0, compared = 0;
    for (const char *fen : fens) {
        ASSERT_TRUE(load_fen(fen));
        walk_tree(3, [&] {
            if (node % 37 == 0 && node < warm.size()) {
                reset_eval_state();
                EXPECT_EQ(evaluate(), warm[node]) << "node " << node << ": " << placement();
                ++compared;
            }
            ++node;
        });
    }
    EXPECT_EQ(node, warm.size());
    EXPECT_GT(compared, 1000u);
}

}  // namespace
