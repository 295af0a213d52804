// Win, draw and loss chances from a search score and the material left, for
// "UCI_ShowWDL". Each is a logistic curve in the score, centred further from
// zero and wider as material comes off, fitted to the strong search's own
// self-play results by tune/wdl_fit.cpp (make wdl-fit).
#include <cmath>

#include "uci_internal.h"

// What make wdl-fit printed for 30000 positions of 3000 self-play games at
// 8000 nodes a move (make tune-data TUNE_GAMES=3000): even chances of a win
// at +63 cp with every piece on the board, at +344 cp with none.
const wdl_model fitted_wdl = {{344.0, -280.9}, {139.0, -32.5}};

// The fitted curves stop at a material count's ends: a promoted army counts
// as the full set.
static const int MOST_MATERIAL = 78;
static const double SMALLEST_WIDTH_CP = 1.0;

// A score in centipawns, unrounded: VORNE's pawn is PAWN_VALUE.
static double score_to_cp(int score) { return score * 100.0 / PAWN_VALUE; }

int wdl_material() {
    static const int weight[6] = {1, 3, 3, 5, 9, 0};  // [piece]
    int material = 0;
    for (int piece = PAWN; piece < KING; ++piece)
        material += weight[piece] * __builtin_popcountll(piece_squares[piece]);
    return material < MOST_MATERIAL ? material : MOST_MATERIAL;
}

void wdl_chances(const wdl_model &model, double score_cp, int material, double *win, double *loss) {
    double share = (double)material / MOST_MATERIAL;
    // Centred at zero or beyond: the win and loss chances never sum past 1.
    double centre = model.centre_cp[0] + model.centre_cp[1] * share;
    if (centre < 0) centre = 0;
    double width = model.width_cp[0] + model.width_cp[1] * share;
    if (width < SMALLEST_WIDTH_CP) width = SMALLEST_WIDTH_CP;
    *win = 1 / (1 + exp((centre - score_cp) / width));
    *loss = 1 / (1 + exp((centre + score_cp) / width));
}

void score_wdl(int score, int material, int wdl[3]) {
    int mating_ply = MATE_SCORE - score, mated_ply = MATE_SCORE + score;
    if (mating_ply >= 0 && mating_ply < PLY_LIMIT) {
        wdl[0] = 1000, wdl[1] = 0, wdl[2] = 0;
        return;
    }
    if (mated_ply >= 0 && mated_ply < PLY_LIMIT) {
        wdl[0] = 0, wdl[1] = 0, wdl[2] = 1000;
        return;
    }
    double win, loss;
    wdl_chances(fitted_wdl, score_to_cp(score), material, &win, &loss);
    // Rounded one by one, the two may reach 1001: the loss gives way, so
    // that each stays monotone in the score.
    wdl[0] = (int)lround(win * 1000);
    wdl[2] = (int)lround(loss * 1000);
    if (wdl[0] + wdl[2] > 1000) wdl[2] = 1000 - wdl[0];
    wdl[1] = 1000 - wdl[0] - wdl[2];
}
