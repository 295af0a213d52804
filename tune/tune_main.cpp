// The tuner: reads positions labelled with results (tune/make_data.sh makes
// them), fits the sigmoid's scale to the compiled weights, then fits the
// weights by Adam, keeping one position in ten aside to check that the fit
// holds beyond the positions it saw. The new eval/strong_weights.cpp goes
// to standard output, the progress to standard error.
//
// Usage: tune POSITIONS [EPOCHS [RATE [PRIOR]]] > eval/strong_weights.cpp
#include <cstdio>
#include <cstdlib>

#include "texel.h"

int main(int argc, char **argv) {
    if (argc < 2 || argc > 5) {
        fprintf(stderr, "usage: tune POSITIONS [EPOCHS [RATE [PRIOR]]] > eval/strong_weights.cpp\n");
        return 2;
    }
    int epochs = argc > 2 ? atoi(argv[2]) : 3000;
    double rate = argc > 3 ? atof(argv[3]) : 1.0;
    // The pull toward the compiled weights, per squared unit of score.
    double prior = argc > 4 ? atof(argv[4]) : 1e-8;
    tuning_set all;
    long read = read_positions(all, argv[1]);
    if (read == 0) {
        fprintf(stderr, "tune: no positions in %s\n", argv[1]);
        return 1;
    }
    // 1. One position in ten is kept aside.
    tuning_set training, held_out;
    for (size_t p = 0; p < all.result.size(); ++p) {
        tuning_set &to = p % 10 == 9 ? held_out : training;
        if (to.first.empty()) to.first.push_back(0);
        for (uint32_t k = all.first[p]; k < all.first[p + 1]; ++k) {
            to.index.push_back(all.index[k]);
            to.count.push_back(all.count[k]);
        }
        to.first.push_back((uint32_t)to.index.size());
        to.result.push_back(all.result[p]);
        to.phase.push_back(all.phase[p]);
    }
    // 2. The scale, for the weights as they are.
    weight_vector weights = compiled_weights();
    double scale = fit_scale(training, weights);
    fprintf(stderr, "tune: %ld positions (%zu to fit, %zu aside); scale K %.4f; prior %g\n", read,
            training.result.size(), held_out.result.size(), scale, prior);
    fprintf(stderr, "tune: before: error %.6f, aside %.6f\n", mean_error(training, weights, scale),
            mean_error(held_out, weights, scale));
    // 3. The weights.
    tune_weights(training, weights, scale, epochs, rate, prior, 100);
    fprintf(stderr, "tune: after %d epochs: error %.6f, aside %.6f\n", epochs, mean_error(training, weights, scale),
            mean_error(held_out, weights, scale));
    print_weights(stdout, weights);
    return 0;
}
