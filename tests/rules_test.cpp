// Rules: the board frame, making and taking back moves, legality, attacks
// and the repetition count.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "rules/rules_internal.h"
#include "support/positions.h"

namespace {

// The game's entry for coordinate text (a fifth letter n/b/r/q picks the
// promotion), or 0 when its list has none.
int listed_move(const std::string &text) {
    // The text must hold at least four characters, since squares are read at offsets 0 and 2 with
    // no length check here.
    int from = square_of(text.c_str()), to = square_of(text.c_str() + 2);
    // The letter's index in "nbrq" plus one has to equal the piece code stored in the move, so n
    // gives 1 and q gives 4. A letter outside the four makes find return npos, which becomes -1
    // and then 0, the same as no promotion. Unlike a typed move, "e7e8" does not default to a
    // queen here.
    int promote = text.size() > 4 ? (int)std::string("nbrq").find(text[4]) + 1 : 0;
    // The list may hold moves that make_move then refuses, so a match says only that the move was
    // generated. The refusal tests depend on this.
    for (int i = 0; i < game_list_count; ++i) {
        int m = game_list[i].move;
        if (move_from(m) == from && move_to(m) == to && move_promote(m) == promote) return m;
    }
    return 0;
}

// Copies just the entries below game_ply. What lies at game_ply and beyond is not part of the
// game, so the comparisons ignore it.
std::vector<undo_entry> used_history() { return {game_history, game_history + game_ply}; }

// Entries are compared as raw bytes, so any change to an entry counts. The empty test keeps a
// possibly null data pointer away from memcmp.
bool same_history(const std::vector<undo_entry> &a, const std::vector<undo_entry> &b) {
    return a.size() == b.size() &&
           (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(undo_entry)) == 0);
}

// An empty fixture with no set-up of its own: the position is global, so each test using it must
// call load_fen before reading the board.
class Rules : public ::testing::Test {};

// Needs no position, only the tables. mailbox64 turns a board square into its place in the
// bordered frame, and mailbox turns a frame place back into a square, or -1 on the border.
TEST(Mailbox, EveryStepLandsWhereRowAndColumnArithmeticSays) {
    for (int sq = 0; sq < 64; ++sq) {
        ASSERT_EQ(mailbox[mailbox64[sq]], sq);
        // A queen moves along the lines of rook, bishop and king, so these two pieces cover the
        // steps of every piece other than a pawn.
        for (int piece : {KNIGHT, QUEEN}) {
            for (int j = 0; j < direction_count[piece]; ++j) {
                int step = direction_offset[piece][j];
                // A frame step is 10 * rows + columns with columns in -2..2.
                int dcol = ((step % 10) + 15) % 10 - 5;
                // Subtracting the columns first leaves an exact multiple of 10, so the division
                // does not round. Step 19 gives dcol (9 + 15) % 10 - 5 = -1 and drow 20 / 10 = 2.
                // Step -21 gives dcol (-1 + 15) % 10 - 5 = -1 and drow -2. Adding 15 keeps the
                // left side of the remainder positive for negative steps.
                int drow = (step - dcol) / 10;
                int row = sq / 8 + drow, col = sq % 8 + dcol;
                // Row and column are checked separately, because a step over the side edge can
                // still give an index within 0..63.
                int expected = row >= 0 && row < 8 && col >= 0 && col < 8 ? 8 * row + col : -1;
                SCOPED_TRACE(square_text(sq) + " step " + std::to_string(step));
                EXPECT_EQ(mailbox[mailbox64[sq] + step], expected);
            }
        }
    }
    // The named corner cases, spelled out.
    for (int step : {-21, -19, -12, -11, -10, -9, -1}) EXPECT_EQ(mailbox[mailbox64[0] + step], -1);
    // Square 0 is a8 and square 63 is h1, so these steps lead down or to the right, off the board.
    for (int step : {1, 9, 10, 11, 12, 19, 21}) EXPECT_EQ(mailbox[mailbox64[63] + step], -1);
    // a4 is square 32, and plain subtraction would land on 31, which is h5. The border column
    // turns that into -1, and the h4 check below does the same for 39 + 1.
    EXPECT_EQ(mailbox[mailbox64[square_of("a4")] - 1], -1);
    EXPECT_EQ(mailbox[mailbox64[square_of("h4")] + 1], -1);
}

// ---- Making and taking back moves -------------------------------------------

struct effect_case {
    // Also becomes the test's name in GoogleTest, so it must be unique and hold only letters,
    // digits and underscores.
    const char *name;
    const char *fen;
    const char *setup;  // moves played before the one under test
    const char *move;
    const char *placement_after;
    // A bit set: 1 and 2 are White's kingside and queenside rights, 4 and 8 are Black's. With all
    // four the value is 15. The a1 rook leaving clears 2 and gives 13, and when it takes on a8 it
    // clears 2 and 8 and gives 5.
    int rights_after;
    const char *ep_after;  // "-" for none
    int clock_after;
    // The piece kind expected in the history entry. It is EMPTY for en passant as well, so taking
    // such a move back cannot learn of the lost pawn from this field.
    int captured;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// effect_case.
void PrintTo(const effect_case &c, std::ostream *os) { *os << c.name; }

// Rules already derives from testing::Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class MoveEffects : public Rules, public ::testing::WithParamInterface<effect_case> {};

TEST_P(MoveEffects, MakeChangesExactlyThisAndUnmakeRestoresAll) {
    const effect_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    // The setup is played before the snapshot, so unmake_move must return to the position after
    // it, not to the loaded FEN. The en passant cases need it, because the double step is what
    // creates the target square.
    ASSERT_TRUE(play_moves(c.setup));
    const position_snapshot before = take_snapshot();
    const std::vector<undo_entry> history_before = used_history();
    const int m = listed_move(c.move);
    // Stops here if the generator lacks the move, so that a generator failure is not taken for one
    // in make_move.
    ASSERT_NE(m, 0) << c.move << " is not generated";

    ASSERT_EQ(make_move(m), 1);
    EXPECT_EQ(placement(), c.placement_after);
    EXPECT_EQ(castle_rights, c.rights_after);
    EXPECT_EQ(en_passant_square, std::string(c.ep_after) == "-" ? -1 : square_of(c.ep_after));
    EXPECT_EQ(halfmove_clock, c.clock_after);
    EXPECT_EQ(side_to_move, before.other_side);
    EXPECT_EQ(other_side, before.side_to_move);
    ASSERT_EQ(game_ply, before.game_ply + 1);
    // The entry must hold the state from before the move, which cannot be worked out from the
    // board afterwards. In white_kingside it keeps rights 15 and clock 5 while the position
    // already shows 12 and 6.
    const undo_entry &entry = game_history[game_ply - 1];
    EXPECT_EQ(entry.move, m);
    EXPECT_EQ(entry.captured, c.captured);
    EXPECT_EQ(entry.castle_rights, before.castle_rights);
    EXPECT_EQ(entry.en_passant_square, before.en_passant_square);
    EXPECT_EQ(entry.halfmove_clock, before.halfmove_clock);

    // Takes no argument: the last history entry alone says what to undo.
    unmake_move();
    EXPECT_TRUE(take_snapshot() == before) << placement();
    EXPECT_TRUE(same_history(used_history(), history_before));
}

const char *const CASTLE_FEN_W = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1";
const char *const CASTLE_FEN_B = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 1";
// Both rook files are open and the b6 knight reaches a8 as well as c4, so one position serves for
// rooks leaving, rooks being taken and a move that touches no rights.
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

// Each move here must be one the generator lists but make_move refuses. A move missing from the
// list fails the test before make_move is called.
struct refusal_case {
    const char *name;
    const char *fen;
    const char *setup;
    const char *move;
};

void PrintTo(const refusal_case &c, std::ostream *os) { *os << c.name; }

class Refusals : public Rules, public ::testing::WithParamInterface<refusal_case> {};

// A refusal has to leave the board, the state fields and the used history just as they were,
// because callers go on with the same position after a 0.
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

// Each case isolates one reason. In castle_b1_occupied the king's own path is clear and only the
// rook's is blocked. In en_passant_opens_the_rank neither pawn is pinned alone, but e5d6 takes
// both off the fifth rank and the h5 rook then sees the king on a5.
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

// A slider's squares, walked step by step on rows and columns.
static uint64_t walked_attacks(int sq, uint64_t occupied, bool diagonal) {
    static const int diagonal_steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static const int straight_steps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    // Points at rows of two ints, so steps[d][0] is the row change and steps[d][1] the column
    // change for either table.
    const int(*steps)[2] = diagonal ? diagonal_steps : straight_steps;
    uint64_t squares = 0;
    for (int d = 0; d < 4; ++d)
        for (int row = sq / 8 + steps[d][0], col = sq % 8 + steps[d][1]; row >= 0 && row < 8 && col >= 0 && col < 8;
             row += steps[d][0], col += steps[d][1]) {
            // The square is added before the blocker test, so the first occupied square on each
            // ray counts as attacked, whatever stands there. The starting square itself is not
            // included.
            squares |= (uint64_t)1 << (8 * row + col);
            if (occupied >> (8 * row + col) & 1) break;
        }
    return squares;
}

// The one-look-up attacks and the ray-by-ray ones agree with a walk, for
// every square and every arrangement of the squares that can block a slider
// there (a multiplier that mapped two of them to one slot would show), with
// random pieces on the other squares.
TEST(SliderAttacks, LookupsAndRaysAgreeWithAWalk) {
    // The fixed seed gives the same boards on each run. It must not be zero, since the xor and
    // shift steps below would then return zero for ever.
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int sq = 0; sq < 64; ++sq)
        for (bool diagonal : {true, false}) {
            const uint64_t mask = diagonal ? diagonal_lookup[sq].mask : straight_lookup[sq].mask;
            // The mask may hold only squares the slider reaches on an empty board. That also keeps
            // sq itself out of it.
            ASSERT_EQ(mask & ~walked_attacks(sq, 0, diagonal), 0u) << square_text(sq);
            uint64_t subset = 0;
            do {
                // Pieces outside the mask are random and must not affect the answer. If the mask
                // lacked a square that can block, some of these boards would give a shorter walk
                // than the look-up does.
                uint64_t occupied = subset | (next() & ~mask);
                SCOPED_TRACE(square_text(sq) + " over " + std::to_string(occupied));
                uint64_t expected = walked_attacks(sq, occupied, diagonal);
                ASSERT_EQ(diagonal ? diagonal_attacks(sq, occupied) : straight_attacks(sq, occupied), expected);
                ASSERT_EQ(diagonal ? diagonal_attacks_on_rays(sq, occupied) : straight_attacks_on_rays(sq, occupied),
                          expected);
                // Steps through all subsets of the mask by unsigned wrap-around. For a mask of
                // binary 101 the values run 0, 1, 4, 5 and back to 0. Zero is both the first
                // subset and the end mark, so the test has to stand at the bottom of the loop.
                subset = (subset - mask) & mask;
            } while (subset);
        }
}

TEST_F(Rules, SquareAttackedIgnoresTheTargetAndPawnsDoNotWrap) {
    struct attack_case {
        const char *fen;
        const char *square;
        // The attacking side, given apart from the side to move: every FEN below has White to
        // move, including those that ask about Black.
        int by;
        int expected;
    };
    // White pawns attack at minus 7 and minus 9, Black pawns at plus 7 and plus 9. From a2, square
    // 48, minus 7 is 41, b3, a true attack, while minus 9 is 39, h4, on the far side of the board.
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

// A side with no king counts as in check, so every move it makes leaves it in check and make_move
// refuses it. The generator still lists its moves.
TEST_F(Rules, SideWithoutKingIsInCheckAndHasNoLegalMove) {
    ASSERT_TRUE(load_fen("8/p7/8/8/8/8/8/4K3 b - - 0 1"));
    EXPECT_EQ(side_in_check(BLACK), 1);
    EXPECT_EQ(side_in_check(WHITE), 0);
    const position_snapshot before = take_snapshot();
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_EQ(game_list_count, 2);  // a7a6, a7a5
    for (int i = 0; i < game_list_count; ++i) {
        EXPECT_EQ(make_move(game_list[i].move), 0) << move_to_text(game_list[i].move);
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

// White's knight is home again but both black knights are out, so no earlier position matches. The
// clock of 4 shows that the history was long enough to be searched.
TEST_F(Rules, OneSideReturningIsNoRepetition) {
    ASSERT_TRUE(load_fen(START_FEN));
    ASSERT_TRUE(play_moves("g1f3 b8c6 f3g1 g8f6"));
    EXPECT_EQ(halfmove_clock, 4);
    EXPECT_EQ(count_repetitions(), 0);
}

// The halfmove clock limits how far back the count looks, since a pawn move or capture rules out a
// return to anything earlier.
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
    // Only the clock changes between cases, while the eight history entries stay. The start
    // position lies eight entries back, so clock 6 reads seven of them and misses it, and clock 7
    // reads all eight and finds it.
    for (const clock_case &c : cases) {
        SCOPED_TRACE("halfmove_clock " + std::to_string(c.clock));
        halfmove_clock = c.clock;
        EXPECT_EQ(count_repetitions(), c.expected);
    }
    // An empty history counts nothing, whatever the clock says.
    game_ply = 0;
    // A clock of 50 with no entries would send a scan bounded by the clock alone below entry 0, so
    // game_ply must bound it too. The globals stay altered after this test.
    halfmove_clock = 50;
    EXPECT_EQ(count_repetitions(), 0);
}

}  // namespace
