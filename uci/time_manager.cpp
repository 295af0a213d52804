// The time manager: from a go command to the search's limits.
//
// Under a clock the time for the moves to go is the clock plus their
// increments, less the move overhead that each of them (and two more, for
// safety) will cost; the target of this move is its even share. VORNE's
// depths grow about sevenfold each, so when one ends is a matter of luck: no
// new depth starts after a third of the target, and a depth under way is cut
// at twice it. A move then takes the target on average and at most twice
// it, and never more than half the clock (three quarters with one move to
// go), so neither a few slow moves nor a GUI's own delays empty the clock.
#include <climits>

#include "uci_internal.h"

// Moves a clock without "movestogo" is spread over, and the most a
// "movestogo" is taken for.
static const int SUDDEN_DEATH_MOVES = 40;
static const int MOST_MOVES_TO_GO = 50;
// Moves of overhead kept in hand beyond the moves to go.
static const int SPARE_OVERHEADS = 2;

static long long at_least_zero(long long value) { return value > 0 ? value : 0; }
static int clamp_ms(long long ms) { return ms > INT_MAX ? INT_MAX : (int)ms; }

// This move's share of the clock of the side to move, spread over the moves
// to go (the given movestogo, at most MOST_MOVES_TO_GO, or moves_left), and
// the most any one move may take.
struct clock_share {
    long long target_ms, ceiling_ms;
};

static clock_share share_of_clock(const go_request &go, int moves_left) {
    int side = side_to_move;
    long long time = at_least_zero(go.time_ms[side]);
    long long increment = go.increment_ms[side] == NOT_GIVEN ? 0 : at_least_zero(go.increment_ms[side]);
    int moves = go.moves_to_go > 0 ? (go.moves_to_go < MOST_MOVES_TO_GO ? go.moves_to_go : MOST_MOVES_TO_GO)
                                   : moves_left;
    long long pool = at_least_zero(time + increment * (moves - 1) - (long long)move_overhead_ms * (moves + SPARE_OVERHEADS));
    long long target = pool / moves;
    // A clock too short for all those overheads still gives each move a
    // sliver of what is left: a share that shrinks with the clock cannot
    // empty it by itself, and the moves are searched rather than guessed.
    long long sliver = at_least_zero(time - move_overhead_ms) / (2 * moves);
    if (target < sliver) target = sliver;
    long long ceiling = at_least_zero(time - move_overhead_ms) * (moves == 1 ? 3 : 2) / 4;
    return clock_share{target, ceiling};
}

// The hard and soft times of a search under the clock of the side to move.
static void plan_clock(const go_request &go, search_limits *limits) {
    clock_share share = share_of_clock(go, SUDDEN_DEATH_MOVES);
    long long target = share.target_ms;
    long long hard = target * 2 < share.ceiling_ms ? target * 2 : share.ceiling_ms;
    limits->time_budget_ms = clamp_ms(hard);
    limits->iteration_start_limit_ms = clamp_ms((target < hard ? target : hard) / 3);
}

search_limits plan_search(const go_request &go) {
    search_limits limits;
    limits.depth = TIMED_DEPTH_LIMIT;
    limits.time_budget_ms = INT_MAX;  // no deadline until the clock says otherwise
    if (go.depth >= 1) limits.depth = go.depth;
    if (go.mate >= 1 && (long long)go.mate * 2 < limits.depth) limits.depth = go.mate * 2;
    if (go.nodes >= 1) limits.node_limit = go.nodes;
    if (go.search_move_count > 0) {
        limits.root_moves = go.search_moves;
        limits.root_move_count = go.search_move_count;
    }
    if (go.infinite || go.ponder) return limits;
    if (go.move_time_ms != NOT_GIVEN)
        limits.time_budget_ms = clamp_ms(at_least_zero((long long)go.move_time_ms - move_overhead_ms));
    else if (go.time_ms[side_to_move] != NOT_GIVEN)
        plan_clock(go, &limits);
    return limits;
}

// The strong search's clock: the same pool of time, spread over fewer
// moves, since its depths grow only two- or threefold each. The soft limit,
// the usual time for the move, is scaled by the search as its best move
// settles or changes; the hard limit is four times it, at most half the
// clock (three quarters with one move to go).
static const int STRONG_MOVES_LEFT = 25;
static const int STRONG_SOFT_PERCENT = 60;
static const int STRONG_HARD_FACTOR = 4;

static void plan_strong_clock(const go_request &go, search_limits *limits) {
    clock_share share = share_of_clock(go, STRONG_MOVES_LEFT);
    long long target = share.target_ms;
    long long hard = target * STRONG_HARD_FACTOR < share.ceiling_ms ? target * STRONG_HARD_FACTOR : share.ceiling_ms;
    long long soft = target * STRONG_SOFT_PERCENT / 100;
    limits->time_budget_ms = clamp_ms(hard);
    limits->soft_time_ms = clamp_ms(soft < hard ? soft : hard);
}

search_limits plan_strong_search(const go_request &go) {
    search_limits limits = plan_search(go);
    limits.iteration_start_limit_ms = -1;
    if (!go.infinite && !go.ponder && go.move_time_ms == NOT_GIVEN && go.time_ms[side_to_move] != NOT_GIVEN)
        plan_strong_clock(go, &limits);
    return limits;
}
