// Texel's method: the traces of the positions, the error and its gradient
// (computed in a few threads, each over a share of the positions), the
// sigmoid's scale, Adam's steps and the weights printed as source.
#include "texel.h"

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "rules/rules.h"

// Threads for the error and the gradient: the machine is shared.
static const int TUNE_THREADS = 4;

// Flat layout that the rest of the tuner relies on: weight i has its middle game value at 2 * i
// and its end game value at 2 * i + 1. Doubles let the tuner move a weight by less than one point
// per step.
weight_vector compiled_weights() {
    weight_vector weights(2 * W_COUNT);
    for (int i = 0; i < W_COUNT; ++i) {
        weights[2 * i] = strong_weights[i].mg;
        weights[2 * i + 1] = strong_weights[i].eg;
    }
    return weights;
}

// Appends one sparse row. Row p lies in index and count from first[p] up to first[p + 1], so first
// holds one entry more than result and phase. Two positions with 3 and 2 nonzero counts give first
// = {0, 3, 5}. A refused FEN returns before anything is appended, which keeps the arrays in step.
// The position is set up on the engine's shared board, so calls must not overlap.
bool add_position(tuning_set &set, const char *fen, double result) {
    if (setup_fen_position(fen) != nullptr) return false;
    eval_trace trace;
    strong_evaluate_traced(trace);
    if (set.first.empty()) set.first.push_back(0);
    for (int i = 0; i < W_COUNT; ++i) {
        if (trace.count[i] == 0) continue;
        // The narrow types keep the rows small; W_COUNT must stay within 65536 for the index to
        // fit.
        set.index.push_back((uint16_t)i);
        set.count.push_back((int16_t)trace.count[i]);
    }
    set.first.push_back((uint32_t)set.index.size());
    set.result.push_back((float)result);
    set.phase.push_back(trace.phase);
    return true;
}

long read_positions(tuning_set &set, const char *path) {
    FILE *file = fopen(path, "r");
    if (!file) return 0;
    long added = 0;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        // The bar splits the line in place: the FEN ends there, and atof reads the rest, skipping
        // the space and stopping at the newline, so "| 0.5" gives 0.5. Lines without a bar are
        // passed over.
        char *bar = strchr(line, '|');
        if (!bar) continue;
        *bar = 0;
        added += add_position(set, line, atof(bar + 1));
    }
    fclose(file);
    return added;
}

// Blends the two sums by phase: PHASE_MAX counts the middle game alone, 0 the end game alone. With
// mg = 100, eg = 40 and half of PHASE_MAX the result is 70. It is not rounded, so the error
// changes smoothly with the weights.
double linear_eval(const tuning_set &set, size_t position, const weight_vector &weights) {
    double mg = 0, eg = 0;
    for (uint32_t k = set.first[position]; k < set.first[position + 1]; ++k) {
        mg += weights[2 * set.index[k]] * set.count[k];
        eg += weights[2 * set.index[k] + 1] * set.count[k];
    }
    int phase = set.phase[position];
    return (mg * phase + eg * (PHASE_MAX - phase)) / PHASE_MAX;
}

// Turns an evaluation into an expected result between 0 and 1. At scale 1, an eval of 0 gives 0.5,
// 400 gives about 0.909 and -400 about 0.091.
static inline double sigmoid(double eval, double scale) { return 1 / (1 + std::pow(10.0, -scale * eval / 400)); }

// One thread's share, positions begin .. end: the summed squared error and,
// when gradient is not null, the summed gradient.
static double share_of_error(const tuning_set &set, const weight_vector &weights, double scale, size_t begin,
                             size_t end, weight_vector *gradient) {
    double total = 0;
    // The constant factor of the sigmoid's derivative, taken out of the loop; about 0.00576 at
    // scale 1.
    const double slope = scale * std::log(10.0) / 400;
    for (size_t p = begin; p < end; ++p) {
        double predicted = sigmoid(linear_eval(set, p, weights), scale);
        double miss = set.result[p] - predicted;
        total += miss * miss;
        if (!gradient) continue;
        // d(miss^2)/d(eval) = -2 miss * predicted (1 - predicted) * slope.
        double by_eval = -2 * miss * predicted * (1 - predicted) * slope;
        // Splits the derivative in the same proportions as the blend in linear_eval; a change to
        // one needs the same change in the other.
        double by_mg = by_eval * set.phase[p] / PHASE_MAX, by_eg = by_eval * (PHASE_MAX - set.phase[p]) / PHASE_MAX;
        for (uint32_t k = set.first[p]; k < set.first[p + 1]; ++k) {
            (*gradient)[2 * set.index[k]] += by_mg * set.count[k];
            (*gradient)[2 * set.index[k] + 1] += by_eg * set.count[k];
        }
    }
    return total;
}

// Returns the mean squared error and, if asked, the mean gradient. Dividing by n keeps the
// learning rate and the prior's weight independent of the number of positions.
static double threaded_error(const tuning_set &set, const weight_vector &weights, double scale,
                             weight_vector *gradient) {
    size_t n = set.result.size();
    if (n == 0) return 0;
    double totals[TUNE_THREADS] = {};
    // Each thread writes to its own total and its own gradient, so no lock is needed. Without a
    // gradient the shares stay empty.
    std::vector<weight_vector> shares(TUNE_THREADS, weight_vector(gradient ? weights.size() : 0, 0.0));
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < TUNE_THREADS; ++t)
        threads.emplace_back([&, t] {
            // Neighbouring shares use the same formula for their common bound, so none overlap or
            // leave a gap: 10 positions split at 0, 2, 5, 7 and 10.
            totals[t] = share_of_error(set, weights, scale, n * t / TUNE_THREADS, n * (t + 1) / TUNE_THREADS,
                                       gradient ? &shares[t] : nullptr);
        });
    double total = 0;
    for (int t = 0; t < TUNE_THREADS; ++t) {
        // A total may be read only after its thread has joined. Adding in thread order, not
        // finishing order, gives the same rounding on each run.
        threads[t].join();
        total += totals[t];
    }
    if (gradient) {
        // Sizes and clears the caller's vector, so it may arrive empty or hold the previous
        // epoch's values.
        gradient->assign(weights.size(), 0.0);
        for (int t = 0; t < TUNE_THREADS; ++t)
            for (size_t i = 0; i < weights.size(); ++i) (*gradient)[i] += shares[t][i] / n;
    }
    return total / n;
}

double mean_error(const tuning_set &set, const weight_vector &weights, double scale) {
    return threaded_error(set, weights, scale, nullptr);
}

double error_gradient(const tuning_set &set, const weight_vector &weights, double scale, weight_vector &gradient) {
    return threaded_error(set, weights, scale, &gradient);
}

double fit_scale(const tuning_set &set, const weight_vector &weights) {
    // The error is unimodal in the scale: a golden-section search.
    double low = 0.05, high = 5;
    // This ratio r satisfies r * r = 1 - r, so after the interval shrinks one of the old inner
    // points is already in the right place and each pass needs one new error. First a is about
    // 1.94 and b about 3.11; if a is better, high becomes 3.11 and 1.94 is the new b.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double a = high - ratio * (high - low), b = low + ratio * (high - low);
    double error_a = mean_error(set, weights, a), error_b = mean_error(set, weights, b);
    while (high - low > 1e-4) {
        if (error_a < error_b) {
            // The order matters: b and error_b take over a's values before a is computed anew.
            high = b;
            b = a;
            error_b = error_a;
            a = high - ratio * (high - low);
            error_a = mean_error(set, weights, a);
        } else {
            low = a;
            a = b;
            error_a = error_b;
            b = low + ratio * (high - low);
            error_b = mean_error(set, weights, b);
        }
    }
    return (low + high) / 2;
}

// Adam over the whole set at each epoch, changing weights in place while the scale stays fixed.
void tune_weights(const tuning_set &set, weight_vector &weights, double scale, int epochs, double rate,
                  double prior_weight, int report_every) {
    const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
    // Copied before the first step, as the point the prior pulls towards.
    const weight_vector start = weights;
    weight_vector moment(weights.size(), 0.0), square(weights.size(), 0.0), gradient;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        double error = error_gradient(set, weights, scale, gradient);
        for (size_t i = 0; i < weights.size(); ++i) {
            // The gradient of prior_weight * (weight - start)^2. It holds weights that few
            // positions touch near their start; the reported error does not include it.
            gradient[i] += 2 * prior_weight * (weights[i] - start[i]);
            // The pawn is the unit of every score (the search's margins are
            // written in it): its material stays as it is.
            if (i / 2 == W_MATERIAL + PAWN) gradient[i] = 0;
            // A gradient zeroed above leaves both averages at 0, so the pawn's step is exactly 0.
            moment[i] = beta1 * moment[i] + (1 - beta1) * gradient[i];
            square[i] = beta2 * square[i] + (1 - beta2) * gradient[i] * gradient[i];
            // Undoes the averages' start from zero. In epoch 1 the moment is 0.1 * g, and dividing
            // by 1 - 0.9 gives g again, so the first step is about rate whatever the gradient's
            // size. Epochs count from 1 because 0 would divide by zero.
            double m = moment[i] / (1 - std::pow(beta1, epoch)), v = square[i] / (1 - std::pow(beta2, epoch));
            weights[i] -= rate * m / (std::sqrt(v) + epsilon);
        }
        if (report_every > 0 && epoch % report_every == 0)
            fprintf(stderr, "tune: epoch %d, error %.6f\n", epoch, error);
    }
}

// The blocks of strong_weights.cpp: first index, name, what it holds, and
// how many values go on a line.
struct weight_block {
    int first;
    const char *name, *meaning;
    int per_line;
};

// Blocks must stand in index order without gaps, since a block ends where the next one begins. The
// last row has no name: it ends the loop in print_weights and gives W_TEMPO its end.
static const weight_block BLOCKS[] = {
    {W_MATERIAL, "W_MATERIAL", "[piece] pawn, knight, bishop, rook, queen", 5},
    {W_PIECE_SQUARE + 0 * 64, "W_PIECE_SQUARE + 0 * 64", "pawn [square]", 8},
    {W_PIECE_SQUARE + 1 * 64, "W_PIECE_SQUARE + 1 * 64", "knight [square]", 8},
    {W_PIECE_SQUARE + 2 * 64, "W_PIECE_SQUARE + 2 * 64", "bishop [square]", 8},
    {W_PIECE_SQUARE + 3 * 64, "W_PIECE_SQUARE + 3 * 64", "rook [square]", 8},
    {W_PIECE_SQUARE + 4 * 64, "W_PIECE_SQUARE + 4 * 64", "queen [square]", 8},
    {W_PIECE_SQUARE + 5 * 64, "W_PIECE_SQUARE + 5 * 64", "king [square]", 8},
    {W_KNIGHT_MOBILITY, "W_KNIGHT_MOBILITY", "knight mobility [squares reached]", 9},
    {W_BISHOP_MOBILITY, "W_BISHOP_MOBILITY", "bishop mobility [squares reached]", 7},
    {W_ROOK_MOBILITY, "W_ROOK_MOBILITY", "rook mobility [squares reached]", 8},
    {W_QUEEN_MOBILITY, "W_QUEEN_MOBILITY", "queen mobility [squares reached]", 7},
    {W_BISHOP_PAIR, "W_BISHOP_PAIR", "bishop pair", 1},
    {W_MINORS_FOR_ROOK, "W_MINORS_FOR_ROOK", "two minor pieces for a rook", 1},
    {W_QUEEN_FOR_ROOKS, "W_QUEEN_FOR_ROOKS", "a queen for two rooks", 1},
    {W_KNIGHT_PAWNS, "W_KNIGHT_PAWNS", "knight, per own pawn beyond five", 1},
    {W_ROOK_PAWNS, "W_ROOK_PAWNS", "rook, per own pawn beyond five", 1},
    {W_DOUBLED_PAWN, "W_DOUBLED_PAWN", "doubled pawn", 1},
    {W_ISOLATED_PAWN, "W_ISOLATED_PAWN", "isolated pawn", 1},
    {W_BACKWARD_PAWN, "W_BACKWARD_PAWN", "backward pawn", 1},
    {W_CONNECTED_PAWN, "W_CONNECTED_PAWN", "connected pawn [rank]", 8},
    {W_PASSED_PAWN, "W_PASSED_PAWN", "passed pawn [rank]", 8},
    {W_PASSED_FREE, "W_PASSED_FREE", "passed pawn with a free path [rank]", 8},
    {W_PASSED_OWN_KING, "W_PASSED_OWN_KING", "passed pawn, per square from the own king [rank]", 8},
    {W_PASSED_ENEMY_KING, "W_PASSED_ENEMY_KING", "passed pawn, per square from the enemy king [rank]", 8},
    {W_ROOK_OPEN_FILE, "W_ROOK_OPEN_FILE", "rook on an open file", 1},
    {W_ROOK_HALF_OPEN_FILE, "W_ROOK_HALF_OPEN_FILE", "rook on a half-open file", 1},
    {W_KING_ZONE_ATTACK, "W_KING_ZONE_ATTACK",
     "attack on the enemy king's zone, per square [piece] knight, bishop, rook, queen", 4},
    {W_KING_ATTACKERS, "W_KING_ATTACKERS", "pieces attacking the enemy king's zone [count]", 8},
    {W_KING_SHELTER, "W_KING_SHELTER", "king shelter [ranks to the nearest own pawn ahead, 7: none]", 8},
    {W_KING_STORM, "W_KING_STORM", "pawn storm [ranks to the nearest enemy pawn ahead, 7: none]", 8},
    {W_PAWN_THREAT, "W_PAWN_THREAT", "a piece attacked by an enemy pawn, for the pawn's side", 1},
    {W_TEMPO, "W_TEMPO", "the side to move", 1},
    {W_COUNT, nullptr, nullptr, 0},
};

void print_weights(FILE *out, const weight_vector &weights) {
    fputs("// The weights of the strong search's evaluation, {middle game, end game},\n"
          "// block by block in the order of strong_weight_index (strong_eval.h); the\n"
          "// size check below catches a block too long or too short. Fitted to the\n"
          "// results of self-play games by the tuner in tune/, which prints this list.\n"
          "#include \"strong_eval.h\"\n\n#include <iterator>\n\n"
          "static constexpr score_pair WEIGHT_LIST[] = {\n",
          out);
    for (int b = 0; BLOCKS[b].name; ++b) {
        fprintf(out, "    // %s: %s\n", BLOCKS[b].name, BLOCKS[b].meaning);
        for (int i = BLOCKS[b].first; i < BLOCKS[b + 1].first; i += BLOCKS[b].per_line) {
            std::string line = "   ";
            // The second bound cuts the last line short when a block is not a multiple of
            // per_line. Values are rounded to the nearest integer, halves away from zero.
            for (int j = i; j < i + BLOCKS[b].per_line && j < BLOCKS[b + 1].first; ++j)
                line += " {" + std::to_string((int)std::lround(weights[2 * j])) + ", " +
                        std::to_string((int)std::lround(weights[2 * j + 1])) + "},";
            fprintf(out, "%s\n", line.c_str());
        }
    }
    fputs("};\n"
          "static_assert(std::size(WEIGHT_LIST) == W_COUNT, \"one weight for each index of strong_weight_index\");\n\n"
          "static constexpr std::array<score_pair, W_COUNT> make_weights() {\n"
          "    std::array<score_pair, W_COUNT> table{};\n"
          "    for (int i = 0; i < W_COUNT; ++i) table[i] = WEIGHT_LIST[i];\n"
          "    return table;\n"
          "}\n\n"
          "constexpr std::array<score_pair, W_COUNT> strong_weights = make_weights();\n",
          out);
}
