// The strong search's evaluation and its tuner: the mirrored game scores the
// same, the trace adds up to the score, the imbalance terms fire where they
// should and weigh as players weigh them, and the tuner's gradient is the
// error's slope.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "eval/strong_eval.h"
#include "rules/rules.h"
#include "support/positions.h"
#include "tune/texel.h"

namespace {

// The same game seen from the other chair: ranks reversed, colours swapped,
// the other side to move, castling rights and the en-passant square with them.
std::string mirrored_fen(const std::string &fen) {
    std::string board = fen.substr(0, fen.find(' ')), rest = fen.substr(fen.find(' ') + 1);
    std::string ranks[8], mirrored;
    int r = 0;
    for (char c : board) {
        if (c == '/') ++r;
        else ranks[r] += isalpha((unsigned char)c) ? (char)(isupper((unsigned char)c) ? tolower(c) : toupper(c)) : c;
    }
    for (int i = 7; i >= 0; --i) mirrored += ranks[i] + (i ? "/" : "");
    char side = rest[0] == 'w' ? 'b' : 'w';
    std::string rights = rest.substr(2, rest.find(' ', 2) - 2), swapped;
    for (char c : rights) swapped += c == '-' ? c : (char)(isupper((unsigned char)c) ? tolower(c) : toupper(c));
    std::string tail = rest.substr(rest.find(' ', 2) + 1);
    if (tail[0] != '-') tail[1] = (char)('1' + '8' - tail[1]);
    return mirrored + " " + side + " " + swapped + " " + tail;
}

// Positions with every kind of term: openings, middle games with attacks on
// the kings, passed pawns, imbalances, bare end games.
const char *const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r3k1/pp3ppp/8/3P4/8/8/PP3PPP/2R3K1 b - - 0 30",
    "8/5pk1/6p1/1P6/8/6P1/5PK1/8 w - - 0 45",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "r1b1k2r/ppppqppp/2n5/8/1b1P4/2N5/PP2BPPP/R2QKB1R b KQkq d3 0 8",
    "6k1/5ppp/8/8/8/8/1B3PPP/1N4K1 w - - 0 1",
    "3r2k1/5ppp/8/8/8/8/5PPP/3RR1K1 w - - 0 1",
    "k7/8/8/8/4K3/8/8/8 w - - 0 1",
};

TEST(StrongEval, MirroredPositionScoresTheSame) {
    for (const char *fen : kPositions) {
        ASSERT_TRUE(load_fen(fen)) << fen;
        int score = strong_evaluate();
        std::string other = mirrored_fen(fen);
        ASSERT_TRUE(load_fen(other)) << other;
        EXPECT_EQ(strong_evaluate(), score) << fen << " mirrored as " << other;
    }
}

// The tuner's view of the evaluation must be the evaluation: the weights
// times the trace's counts give the score, but for the final rounding.
TEST(StrongEval, TraceTimesWeightsIsTheScore) {
    tuning_set set;
    const weight_vector weights = compiled_weights();
    for (const char *fen : kPositions) {
        ASSERT_TRUE(add_position(set, fen, 0.5)) << fen;
        int white_view = side_to_move == WHITE ? strong_evaluate() : -strong_evaluate();
        EXPECT_NEAR(linear_eval(set, set.result.size() - 1, weights), white_view, 1.0) << fen;
    }
}

// The pawn cache keeps what depends on the pawns (and, for the pawns about
// a king, on its square): positions with the same pawns but other pieces,
// kings and free paths for the passed pawns, each scored after the others
// (so from the cache), score as the trace, which counts everything afresh.
TEST(StrongEval, CachedPawnTermsScoreAsARecount) {
    const char *const same_pawns[] = {
        "4k3/p4p2/8/1P1P4/8/8/5PP1/4K3 w - - 0 1",
        "8/p4p2/3k4/1P1P4/8/8/5PP1/6K1 b - - 0 1",
        "3rk3/p4p2/8/1P1P4/8/8/5PP1/1R2K3 w - - 0 1",
        "1n2k3/p4p2/1N6/1P1P4/8/8/5PP1/4K3 b - - 0 1",
        "4k3/p4p2/8/1P1P4/8/8/5PP1/4K3 w - - 0 1",
    };
    tuning_set set;
    const weight_vector weights = compiled_weights();
    for (int round = 0; round < 2; ++round)
        for (const char *fen : same_pawns) {
            ASSERT_TRUE(add_position(set, fen, 0.5)) << fen;
            int white_view = side_to_move == WHITE ? strong_evaluate() : -strong_evaluate();
            EXPECT_NEAR(linear_eval(set, set.result.size() - 1, weights), white_view, 1.0) << fen;
        }
}

// Which imbalance counts a position sets, from White's side.
struct imbalance_case {
    const char *fen;
    int bishop_pair, minors_for_rook, queen_for_rooks;
};

TEST(StrongEval, ImbalanceTermsCountForTheRightSide) {
    const imbalance_case cases[] = {
        {"4k3/pppp4/8/8/8/8/PPPP4/2BBK3 w - - 0 1", 1, 0, 0},
        {"2bnk3/pppp4/8/8/8/8/PPPP4/2BNK3 w - - 0 1", 0, 0, 0},
        {"2bbk3/pppp4/8/8/8/8/PPPP4/2N1K3 w - - 0 1", -1, 0, 0},
        // Bishop and knight against a rook, then the same for Black.
        {"r3k3/pppp4/8/8/8/8/PPP5/1NB1K3 w - - 0 1", 0, 1, 0},
        {"1nb1k3/ppp5/8/8/8/8/PPPP4/R3K3 w - - 0 1", 0, -1, 0},
        // Two minor pieces for a rook only when it is that trade: not for a queen.
        {"q3k3/pppp4/8/8/8/8/PPPP4/1NB1K3 w - - 0 1", 0, 0, 0},
        {"r2rk3/pppp4/8/8/8/8/PPPP4/3QK3 w - - 0 1", 0, 0, 1},
        {"3qk3/pppp4/8/8/8/8/PPPP4/R2RK3 b - - 0 1", 0, 0, -1},
    };
    for (const imbalance_case &c : cases) {
        ASSERT_TRUE(load_fen(c.fen)) << c.fen;
        eval_trace trace;
        strong_evaluate_traced(trace);
        EXPECT_EQ(trace.count[W_BISHOP_PAIR], c.bishop_pair) << c.fen;
        EXPECT_EQ(trace.count[W_MINORS_FOR_ROOK], c.minors_for_rook) << c.fen;
        EXPECT_EQ(trace.count[W_QUEEN_FOR_ROOKS], c.queen_for_rooks) << c.fen;
    }
}

// As strong players judge them: the bishop pair is worth having, bishop and
// knight beat rook and pawn, and a queen is worth two rooks within a pawn.
TEST(StrongEval, ImbalancesWeighAsPlayersWeighThem) {
    EXPECT_GT(strong_weights[W_BISHOP_PAIR].mg, 0);
    EXPECT_GT(strong_weights[W_BISHOP_PAIR].eg, 0);
    // In the middle game, White: bishop and knight; Black: rook and one pawn
    // more; then the colours swapped.
    ASSERT_TRUE(load_fen("r2qr1k1/ppp2ppp/8/8/8/8/PP3PPP/2BQRNK1 w - - 0 1"));
    EXPECT_GT(strong_evaluate(), 0);
    ASSERT_TRUE(load_fen("2bqrnk1/pp3ppp/8/8/8/8/PPP2PPP/R2QR1K1 w - - 0 1"));
    EXPECT_LT(strong_evaluate(), 0);
    // White: a queen; Black: two rooks; the pawns alike.
    ASSERT_TRUE(load_fen("r4rk1/ppp2ppp/8/8/8/8/PPP2PPP/3Q2K1 w - - 0 1"));
    EXPECT_GT(strong_evaluate(), -strong_weights[W_MATERIAL + PAWN].mg);
}

// The gradient of the mean squared error against central differences, for
// weights of every phase: material, a square, a count term, the tempo.
TEST(Texel, GradientIsTheErrorsSlope) {
    tuning_set set;
    const double results[] = {1, 0.5, 0, 1, 0, 0.5, 1, 0, 0.5, 1, 0};
    for (size_t i = 0; i < std::size(kPositions); ++i) ASSERT_TRUE(add_position(set, kPositions[i], results[i]));
    weight_vector weights = compiled_weights(), gradient;
    const double scale = 1.1, step = 0.01;
    error_gradient(set, weights, scale, gradient);
    const int checked[] = {2 * W_MATERIAL,     2 * W_MATERIAL + 1,     2 * (W_MATERIAL + ROOK) + 1,
                           2 * (W_PIECE_SQUARE + PAWN * 64 + 52) + 1, 2 * (W_KNIGHT_MOBILITY + 4),
                           2 * W_TEMPO,        2 * W_TEMPO + 1,        2 * (W_PASSED_PAWN + 4) + 1};
    for (int i : checked) {
        weight_vector up = weights, down = weights;
        up[i] += step;
        down[i] -= step;
        double slope = (mean_error(set, up, scale) - mean_error(set, down, scale)) / (2 * step);
        EXPECT_NEAR(gradient[i], slope, 1e-6 + 1e-4 * std::fabs(slope)) << "weight " << i / 2 << (i % 2 ? " eg" : " mg");
        EXPECT_NE(slope, 0.0) << "weight " << i / 2 << " plays no part in these positions";
    }
    // The scale found gives the least error nearby.
    double best = fit_scale(set, weights);
    EXPECT_LE(mean_error(set, weights, best), mean_error(set, weights, best * 1.05));
    EXPECT_LE(mean_error(set, weights, best), mean_error(set, weights, best * 0.95));
}

}  // namespace
