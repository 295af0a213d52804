// The weakened levels: the strong search made to err as a player of a given
// rating errs. It looks less deep and at fewer positions, overlooks some of
// the opponent's replies (quiet moves of the long-range pieces above all),
// and chooses among its best root moves by a seeded draw that favours the
// better ones. It never plays a move far below its best, never one that
// loses material by static exchange when its best does not, and from
// LEVEL_GUARDS_MATE on it plays a mate in one when it has one and never
// allows one that another move avoids.
#include <cmath>
#include <cstdlib>

#include "strong_internal.h"

// From this rating on, no mate in one is missed, for or against.
static const int LEVEL_GUARDS_MATE = 1200;
// A candidate that loses more than this by static exchange, when the best
// move does not, is left out.
static const int LEVEL_SEE_LOSS = 90;

// The settings at a few ratings; those between are interpolated.
struct level_point {
    int elo;
    level_settings settings;
};
static const level_point LEVEL_POINTS[] = {
    // elo    depth nodes  far quiet capture  lines margin temperature
    {400, {1, 40, 750, 450, 280, 5, 220, 90, 0}},
    {600, {2, 330, 450, 240, 130, 5, 175, 68, 0}},
    {800, {3, 450, 400, 205, 92, 4, 160, 62, 0}},
    {1000, {3, 700, 345, 175, 70, 4, 147, 55, 0}},
    {1200, {4, 1000, 280, 140, 50, 4, 135, 48, 0}},
    {1400, {5, 2800, 185, 88, 28, 4, 108, 37, 0}},
    {1600, {6, 7700, 90, 35, 5, 4, 80, 26, 0}},
    {1800, {8, 20000, 30, 10, 0, 3, 60, 18, 0}},
    {2000, {20, 150000, 10, 3, 0, 3, 45, 14, 0}},
    {2200, {60, 10000000, 0, 0, 0, 2, 20, 5, 0}},
};
static const int LEVEL_POINT_COUNT = sizeof LEVEL_POINTS / sizeof LEVEL_POINTS[0];

static int between(int low, int high, int num, int den) { return low + (int)((long long)(high - low) * num / den); }

static level_settings settings_for(int elo) {
    if (elo <= LEVEL_POINTS[0].elo) return LEVEL_POINTS[0].settings;
    for (int i = 1; i < LEVEL_POINT_COUNT; ++i) {
        const level_point &low = LEVEL_POINTS[i - 1], &high = LEVEL_POINTS[i];
        if (elo > high.elo) continue;
        int num = elo - low.elo, den = high.elo - low.elo;
        const level_settings &a = low.settings, &b = high.settings;
        level_settings mixed;
        mixed.depth = between(a.depth, b.depth, num, den);
        // Nodes grow geometrically with the rating.
        mixed.nodes = (int64_t)(a.nodes * std::pow((double)b.nodes / a.nodes, (double)num / den));
        mixed.forget_far = between(a.forget_far, b.forget_far, num, den);
        mixed.forget_quiet = between(a.forget_quiet, b.forget_quiet, num, den);
        mixed.forget_capture = between(a.forget_capture, b.forget_capture, num, den);
        mixed.candidates = between(a.candidates, b.candidates, num, den);
        mixed.margin = between(a.margin, b.margin, num, den);
        mixed.temperature = between(a.temperature, b.temperature, num, den);
        return mixed;
    }
    return LEVEL_POINTS[LEVEL_POINT_COUNT - 1].settings;
}

void strong_set_level(strong_search &s, int active, int elo) {
    s.level.active = active;
    s.level.elo = elo < MIN_LEVEL_ELO ? MIN_LEVEL_ELO : elo > MAX_LEVEL_ELO ? MAX_LEVEL_ELO : elo;
    s.level.settings = settings_for(s.level.elo);
    s.level.settings.guards_mate = s.level.elo >= LEVEL_GUARDS_MATE;
}

// SplitMix64's finaliser: every bit of the input reaches every bit out.
static uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void strong_seed_level(strong_search &s, uint64_t seed) {
    s.level.salt = mix(seed);
    s.level.rng = mix(seed ^ 0x5DEECE66Dull);
}

// A number in [0, 1) from the level's own generator.
static double next_uniform(level_state &level) {
    level.rng = mix(level.rng);
    return (double)(level.rng >> 11) / 9007199254740992.0;
}

bool level_forgets(const strong_search &s, int move) {
    const level_settings &settings = s.level.settings;
    int from = move_from(move), to = move_to(move), rate;
    if (is_tactical(move)) {
        rate = settings.forget_capture;
    } else {
        int piece = square_piece[from];
        int files = std::abs(from % 8 - to % 8), ranks = std::abs(from / 8 - to / 8);
        int distance = files > ranks ? files : ranks;
        bool far = (piece == BISHOP || piece == ROOK || piece == QUEEN) && distance >= 3;
        rate = far ? settings.forget_far : settings.forget_quiet;
    }
    if (rate <= 0) return false;
    return mix(position_key ^ ((uint64_t)(unsigned)move * 0x2545F4914F6CDD1Dull) ^ s.level.salt) % 1000 < (uint64_t)rate;
}

// Whether the side to move has a legal move.
static bool has_legal_move() {
    gen_entry moves[STRONG_MOVE_ROOM];
    int count = generate_moves(moves, STRONG_MOVE_ROOM);
    for (int i = 0; i < count; ++i)
        if (make_move(moves[i].move)) {
            unmake_move();
            return true;
        }
    return false;
}

// Whether the move, played, mates: 0 when it is illegal or does not.
static bool mates(int move) {
    if (!make_move(move)) return false;
    bool mate = side_in_check(side_to_move) && !has_legal_move();
    unmake_move();
    return mate;
}

// Whether, after the move, the opponent has a mate in one.
static bool allows_mate(int move) {
    if (!make_move(move)) return false;
    gen_entry replies[STRONG_MOVE_ROOM];
    int count = generate_moves(replies, STRONG_MOVE_ROOM);
    bool mate = false;
    for (int i = 0; i < count && !mate; ++i) mate = mates(replies[i].move);
    unmake_move();
    return mate;
}

static bool allowed_at_root(const strong_search &s, int move) {
    if (s.root_filter_count == 0) return true;
    for (int i = 0; i < s.root_filter_count; ++i)
        if (s.root_filter[i] == move) return true;
    return false;
}

int level_mating_move(const strong_search &s) {
    gen_entry moves[STRONG_MOVE_ROOM];
    int count = generate_moves(moves, STRONG_MOVE_ROOM);
    for (int i = 0; i < count; ++i)
        if (allowed_at_root(s, moves[i].move) && mates(moves[i].move)) return moves[i].move;
    return 0;
}

int level_choose_move(strong_search &s) {
    level_state &level = s.level;
    const level_settings &settings = level.settings;
    int moves[MAX_MULTI_PV], scores[MAX_MULTI_PV], count = 0;
    if (s.line_count > 0) {
        for (int k = 0; k < s.line_count; ++k) {
            moves[count] = s.lines[k].moves[0];
            scores[count++] = s.lines[k].score;
        }
    } else {
        moves[count] = s.root_move;
        scores[count++] = s.root_score;
    }

    // 1. The candidates: near enough the best, and losing no material by
    // static exchange unless the best loses as much; from LEVEL_GUARDS_MATE
    // on, none that allows a mate in one when the best does not.
    bool best_safe = see_at_least(moves[0], -LEVEL_SEE_LOSS);
    bool best_allows_mate = settings.guards_mate && allows_mate(moves[0]);
    int kept[MAX_MULTI_PV], kept_count = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && scores[k] < scores[0] - settings.margin) continue;
        if (k > 0 && best_safe && !see_at_least(moves[k], -LEVEL_SEE_LOSS)) continue;
        if (k > 0 && settings.guards_mate && !best_allows_mate && allows_mate(moves[k])) continue;
        kept[kept_count++] = k;
    }

    // 2. A draw weighted by how far each is below the best.
    double weights[MAX_MULTI_PV], total = 0;
    for (int i = 0; i < kept_count; ++i) {
        weights[i] = std::exp(-(double)(scores[0] - scores[kept[i]]) / (settings.temperature > 0 ? settings.temperature : 1));
        total += weights[i];
    }
    double draw = next_uniform(level) * total;
    int chosen = moves[kept[kept_count - 1]];
    for (int i = 0; i < kept_count; ++i) {
        if (draw < weights[i]) {
            chosen = moves[kept[i]];
            break;
        }
        draw -= weights[i];
    }

    // 3. Even the best of the lines may allow a mate that another move
    // avoids: then the first line that avoids it, or any move that does.
    if (settings.guards_mate && allows_mate(chosen)) {
        for (int k = 0; k < count; ++k)
            if (!allows_mate(moves[k])) return moves[k];
        gen_entry all[STRONG_MOVE_ROOM];
        int n = generate_moves(all, STRONG_MOVE_ROOM);
        for (int i = 0; i < n; ++i) {
            int move = all[i].move;
            if (!allowed_at_root(s, move) || !make_move(move)) continue;
            unmake_move();
            if (!allows_mate(move)) return move;
        }
    }
    return chosen;
}
