// Fits the win-draw-loss model of "UCI_ShowWDL" (uci/wdl.cpp) to self-play
// results: each position of the tuner's file (make tune-data, "FEN | result"
// with the result from White's side) is searched by the strong search at a
// fixed node count, as its game was played, and the model's four numbers are
// those that make the games' results most likely (Nelder-Mead on the
// log-likelihood). Prints the fit and the line for uci/wdl.cpp.
//
// Usage: wdl_fit POSITIONS [SAMPLE [NODES]]  (default 30000 positions, spread
//        evenly over the file, at 8000 nodes each)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rules/rules.h"
#include "search/strong/strong.h"
#include "uci/uci.h"

// A position's score is searched with a small table, emptied for each, so
// that the scores do not depend on the order of the file.
static const int FIT_TABLE_MB = 1;
// Mate scores and scores past this many centipawns tell the fit little and
// would dominate its tails: they are left out.
static const double LARGEST_CP = 2000;
static const int ITERATIONS = 4000;

struct sample {
    double score_cp;
    int material;
    int outcome;  // for the side to move: 1 won, 0 drawn, -1 lost
};

static strong_search search;
static transposition_table table;

// How unlikely the results are under the model: minus their mean log-likelihood.
static double cost(const std::vector<sample> &samples, const wdl_model &model) {
    double total = 0;
    for (const sample &s : samples) {
        double win, loss;
        wdl_chances(model, s.score_cp, s.material, &win, &loss);
        double p = s.outcome > 0 ? win : s.outcome < 0 ? loss : 1 - win - loss;
        total -= log(p > 1e-12 ? p : 1e-12);
    }
    return total / (double)samples.size();
}

static wdl_model model_of(const double *x) { return wdl_model{{x[0], x[1]}, {x[2], x[3]}}; }

// Nelder-Mead over the four numbers, from start: the simplex's best point.
static wdl_model fit(const std::vector<sample> &samples, wdl_model start) {
    const int n = 4;
    double simplex[n + 1][n], value[n + 1];
    double first[n] = {start.centre_cp[0], start.centre_cp[1], start.width_cp[0], start.width_cp[1]};
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) simplex[i][j] = first[j] + (i == j + 1 ? 40.0 : 0.0);
        value[i] = cost(samples, model_of(simplex[i]));
    }
    for (int iteration = 0; iteration < ITERATIONS; ++iteration) {
        int best = 0, worst = 0, second = 0;
        for (int i = 1; i <= n; ++i) {
            if (value[i] < value[best]) best = i;
            if (value[i] > value[worst]) worst = i;
        }
        for (int i = 0; i <= n; ++i)
            if (i != worst && (second == worst || value[i] > value[second])) second = i;
        if (value[worst] - value[best] < 1e-10) break;
        double centroid[n] = {0, 0, 0, 0};
        for (int i = 0; i <= n; ++i)
            if (i != worst)
                for (int j = 0; j < n; ++j) centroid[j] += simplex[i][j] / n;
        auto point = [&](double t, double *out) {
            for (int j = 0; j < n; ++j) out[j] = centroid[j] + t * (simplex[worst][j] - centroid[j]);
            return cost(samples, model_of(out));
        };
        double reflected[n], expanded[n], contracted[n];
        double r = point(-1, reflected);
        if (r < value[best]) {
            double e = point(-2, expanded);
            if (e < r) {
                memcpy(simplex[worst], expanded, sizeof expanded), value[worst] = e;
            } else {
                memcpy(simplex[worst], reflected, sizeof reflected), value[worst] = r;
            }
        } else if (r < value[second]) {
            memcpy(simplex[worst], reflected, sizeof reflected), value[worst] = r;
        } else {
            double c = point(0.5, contracted);
            if (c < value[worst]) {
                memcpy(simplex[worst], contracted, sizeof contracted), value[worst] = c;
            } else {
                for (int i = 0; i <= n; ++i) {
                    if (i == best) continue;
                    for (int j = 0; j < n; ++j) simplex[i][j] = (simplex[i][j] + simplex[best][j]) / 2;
                    value[i] = cost(samples, model_of(simplex[i]));
                }
            }
        }
    }
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (value[i] < value[best]) best = i;
    return model_of(simplex[best]);
}

// The positions of the file, every few lines so that SAMPLE of them are
// spread over all its games, each searched for its score.
static std::vector<sample> read_samples(const char *path, long wanted, int64_t nodes) {
    std::vector<sample> samples;
    FILE *file = fopen(path, "r");
    if (!file) return samples;
    long lines = 0;
    char line[512];
    while (fgets(line, sizeof line, file)) ++lines;
    rewind(file);
    long step = lines > wanted ? lines / wanted : 1;
    search_limits limits{STRONG_MAX_PLY - 1, NO_TIME_LIMIT_MS};
    limits.node_limit = nodes;
    for (long index = 0; fgets(line, sizeof line, file); ++index) {
        if (index % step != 0 || (long)samples.size() >= wanted) continue;
        char *bar = strchr(line, '|');
        if (!bar) continue;
        *bar = '\0';
        double white_result = atof(bar + 1);
        if (setup_fen_position(line) != nullptr) continue;
        strong_new_game(search);
        search_result found = strong_best_move(search, limits, nullptr);
        double score_cp = found.root_line.score * 100.0 / PAWN_VALUE;
        if (score_cp > LARGEST_CP || score_cp < -LARGEST_CP) continue;
        int white_outcome = white_result > 0.75 ? 1 : white_result < 0.25 ? -1 : 0;
        samples.push_back(sample{score_cp, wdl_material(), side_to_move == WHITE ? white_outcome : -white_outcome});
        if (samples.size() % 5000 == 0) fprintf(stderr, "wdl_fit: %zu positions searched\n", samples.size());
    }
    fclose(file);
    return samples;
}

// Each outcome's share among the samples with about this score, beside the
// model's: the fit's table for the guide.
static void print_check(const std::vector<sample> &samples, const wdl_model &model) {
    static const double bands[] = {-300, -150, -75, -25, 25, 75, 150, 300};
    printf("# score band      positions  won/drawn/lost seen  model\n");
    for (int b = 0; b <= 8; ++b) {
        double low = b == 0 ? -LARGEST_CP : bands[b - 1], high = b == 8 ? LARGEST_CP : bands[b];
        long count = 0, outcomes[3] = {0, 0, 0};
        double model_sum[3] = {0, 0, 0};
        for (const sample &s : samples) {
            if (s.score_cp < low || s.score_cp >= high) continue;
            ++count, ++outcomes[1 - s.outcome];
            double win, loss;
            wdl_chances(model, s.score_cp, s.material, &win, &loss);
            model_sum[0] += win, model_sum[1] += 1 - win - loss, model_sum[2] += loss;
        }
        if (count == 0) continue;
        printf("# [%5.0f, %5.0f)  %8ld  %3.0f %3.0f %3.0f %%       %3.0f %3.0f %3.0f %%\n", low, high, count,
               100.0 * outcomes[0] / count, 100.0 * outcomes[1] / count, 100.0 * outcomes[2] / count,
               100 * model_sum[0] / count, 100 * model_sum[1] / count, 100 * model_sum[2] / count);
    }
}

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: wdl_fit POSITIONS [SAMPLE [NODES]]\n");
        return 2;
    }
    long wanted = argc > 2 ? atol(argv[2]) : 30000;
    int64_t nodes = argc > 3 ? atoll(argv[3]) : 8000;
    if (wanted <= 0 || nodes <= 0 || !table_resize(table, FIT_TABLE_MB)) {
        fprintf(stderr, "wdl_fit: no positions or nodes asked for, or no memory\n");
        return 2;
    }
    search.table = &table;
    std::vector<sample> samples = read_samples(argv[1], wanted, nodes);
    if (samples.size() < 100) {
        fprintf(stderr, "wdl_fit: only %zu positions read from %s\n", samples.size(), argv[1]);
        return 1;
    }
    // From a guess of the usual shape: even chances at a pawn and a half,
    // about a pawn wide.
    wdl_model model = fit(samples, wdl_model{{150, 0}, {100, 0}});
    printf("# %zu positions at %lld nodes; cost (mean -log likelihood) %.5f, the old model's %.5f\n",
           samples.size(), (long long)nodes, cost(samples, model), cost(samples, fitted_wdl));
    print_check(samples, model);
    printf("const wdl_model fitted_wdl = {{%.1f, %.1f}, {%.1f, %.1f}};\n", model.centre_cp[0], model.centre_cp[1],
           model.width_cp[0], model.width_cp[1]);
    table_free(table);
    return 0;
}
