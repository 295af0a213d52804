// Every tunable number of the strong search, in one place. Scores are in the
// evaluation's units (a pawn is 110).
#pragma once

// Aspiration windows: the first half-width, from this depth on; a window
// that fails grows by half of itself plus this much.
constexpr int ASPIRATION_FIRST_DEPTH = 5;
constexpr int ASPIRATION_WINDOW = 20;
// Reverse futility: a node whose static score beats beta by this much per
// depth (less when the position improves) is cut, up to this depth.
constexpr int REVERSE_FUTILITY_DEPTH = 7;
constexpr int REVERSE_FUTILITY_MARGIN = 80;
// Null move: from this depth; the reduction is a base, a share of the
// depth, and more the further the static score is above beta.
constexpr int NULL_MOVE_DEPTH = 2;
constexpr int NULL_MOVE_BASE_REDUCTION = 3;
constexpr int NULL_MOVE_DEPTH_DIVISOR = 4;
constexpr int NULL_MOVE_EVAL_DIVISOR = 200;
constexpr int NULL_MOVE_EVAL_MAX_REDUCTION = 3;
// Internal iterative reduction: a node this deep without a table move is
// searched one ply less.
constexpr int IIR_DEPTH = 4;
// Futility of quiet moves: up to this depth, when the static score plus the
// margin cannot reach alpha.
constexpr int FUTILITY_DEPTH = 8;
constexpr int FUTILITY_BASE = 80;
constexpr int FUTILITY_PER_DEPTH = 90;
// Late-move pruning: up to this depth, quiet moves after this many.
constexpr int LATE_MOVE_DEPTH = 8;
constexpr int LATE_MOVE_BASE = 3;
// Static-exchange pruning: a quiet move that loses more than this per
// depth, or a capture that loses more than this per depth squared.
constexpr int SEE_PRUNE_DEPTH = 8;
constexpr int SEE_QUIET_MARGIN = 60;
constexpr int SEE_CAPTURE_MARGIN = 20;
// Late-move reductions: from this depth, after the first moves; the table
// is LMR_BASE + ln(depth) * ln(moves) / LMR_DIVISOR, in hundredths.
constexpr int LMR_DEPTH = 3;
constexpr int LMR_BASE_PERCENT = 75;
constexpr int LMR_DIVISOR_PERCENT = 225;
// History: each bonus is depth squared, capped; entries saturate here.
constexpr int HISTORY_MAX = 16384;
constexpr int HISTORY_BONUS_MAX = 1600;
// The history score worth one ply of reduction.
constexpr int HISTORY_REDUCTION_DIVISOR = 6000;
// The capture search skips captures whose gain plus this cannot reach alpha.
constexpr int DELTA_MARGIN = 200;
