// Texel's method for the strong evaluation: positions labelled with their
// games' results, the evaluation as the sum of weights times the counts of
// each position's trace, and the weights fitted so that a sigmoid of the
// evaluation predicts the results with the least mean squared error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "eval/strong_eval.h"

// Weights as the tuner holds them: [2 i] the middle-game value of weight i,
// [2 i + 1] its end-game value.
using weight_vector = std::vector<double>;

// The positions, each with its nonzero counts (White's minus Black's).
struct tuning_set {
    std::vector<float> result;     // [position]: 1 White won, 0.5 drawn, 0 lost
    std::vector<int> phase;        // [position]: as the evaluation blends it
    std::vector<uint32_t> first;   // [position]: its first count; one more entry ends the last
    std::vector<uint16_t> index;   // [count]: the weight
    std::vector<int16_t> count;    // [count]: how many
};

// The weights compiled into the evaluation.
weight_vector compiled_weights();
// Puts the FEN position on the board and adds its trace with the result;
// false (nothing added) when the FEN is not a position.
bool add_position(tuning_set &set, const char *fen, double result);
// Reads "FEN | result" lines; returns how many positions were added.
long read_positions(tuning_set &set, const char *path);
// The evaluation of a position by the weights, from White's side (the
// compiled evaluation's score before it is rounded and bounded).
double linear_eval(const tuning_set &set, size_t position, const weight_vector &weights);
// Mean squared error of 1 / (1 + 10^(-scale * eval / 400)) against the results.
double mean_error(const tuning_set &set, const weight_vector &weights, double scale);
// The same error, and its gradient by every weight into gradient.
double error_gradient(const tuning_set &set, const weight_vector &weights, double scale, weight_vector &gradient);
// The scale that gives these weights the least error.
double fit_scale(const tuning_set &set, const weight_vector &weights);
// Adam's steps on the whole set, on the error plus prior_weight times the
// squared distance from the starting weights: a weight that few positions
// show, or that another could stand in for, stays near where it started.
// The pawn's material is kept: it is the unit of the score.
// Reports every report_every epochs (0: never).
void tune_weights(const tuning_set &set, weight_vector &weights, double scale, int epochs, double rate,
                  double prior_weight, int report_every);
// The weights, rounded, as the source of eval/strong_weights.cpp.
void print_weights(FILE *out, const weight_vector &weights);
