// The strong search's evaluation. Each term adds its weight times a count
// for a colour; written once as a template, the evaluation either only sums
// the weights (the search) or also records the counts (the tuner's trace).
//
// The pieces are found as square masks, and the attacks of every piece are
// computed from the board: mobility, the attacks on the king's zone and the
// pawns' threats read them.
#include "strong_eval.h"

#include <array>

#include "../rules/rules.h"

// ---- Board geometry as square masks -----------------------------------------

static const uint64_t FILE_A_SQUARES = 0x0101010101010101ULL;

// [piece]: what it counts toward the phase.
static const int PHASE_OF_PIECE[6] = {0, 1, 1, 2, 4, 0};

struct geometry_table {
    uint64_t adjacent_files[8];              // [column]: the files beside it
    uint64_t ahead_on_file[2][64];           // [colour][square]: toward the opponent
    uint64_t ahead_on_three_files[2][64];    // no enemy pawn here: passed
    uint64_t level_or_behind_beside[2][64];  // no own pawn here: maybe backward
    uint64_t rows_ahead[2][8];               // [colour][row]: the rows beyond it
};

static constexpr uint64_t squares_where(int first_column, int last_column, int low_row, int high_row) {
    uint64_t squares = 0;
    for (int row = low_row; row <= high_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (row >= 0 && row < 8 && column >= 0 && column < 8) squares |= (uint64_t)1 << (8 * row + column);
    return squares;
}

static constexpr geometry_table make_geometry() {
    geometry_table table{};
    for (int column = 0; column < 8; ++column)
        table.adjacent_files[column] = squares_where(column - 1, column - 1, 0, 7) | squares_where(column + 1, column + 1, 0, 7);
    for (int sq = 0; sq < 64; ++sq) {
        int row = sq / 8, column = sq % 8;
        // White moves toward row 0.
        table.ahead_on_file[WHITE][sq] = squares_where(column, column, 0, row - 1);
        table.ahead_on_file[BLACK][sq] = squares_where(column, column, row + 1, 7);
        table.ahead_on_three_files[WHITE][sq] = squares_where(column - 1, column + 1, 0, row - 1);
        table.ahead_on_three_files[BLACK][sq] = squares_where(column - 1, column + 1, row + 1, 7);
        table.level_or_behind_beside[WHITE][sq] = table.adjacent_files[column] & squares_where(0, 7, row, 7);
        table.level_or_behind_beside[BLACK][sq] = table.adjacent_files[column] & squares_where(0, 7, 0, row);
    }
    for (int row = 0; row < 8; ++row) {
        table.rows_ahead[WHITE][row] = squares_where(0, 7, 0, row - 1);
        table.rows_ahead[BLACK][row] = squares_where(0, 7, row + 1, 7);
    }
    return table;
}

static constexpr geometry_table geometry = make_geometry();

// Without a popcount instruction (x86-64 without -mpopcnt) the builtin is a
// library call, 5% of the benchmark's time: the sum of bits in halves. An
// x86-64 processor that has the instruction (nearly all do) gets a copy of
// the evaluation compiled for it, chosen once at run time (see
// strong_evaluate); both copies count alike.
#if defined(__x86_64__) && !defined(__POPCNT__) && (defined(__GNUC__) || defined(__clang__))
#define EVAL_POPCNT_COPY 1
#else
#define EVAL_POPCNT_COPY 0
#endif

template <bool POPCNT>
static inline __attribute__((always_inline)) int count_of(uint64_t squares) {
#if defined(__POPCNT__) || defined(__wasm__)
    return __builtin_popcountll(squares);
#else
    if (POPCNT) return __builtin_popcountll(squares);
    squares -= (squares >> 1) & 0x5555555555555555ULL;
    squares = (squares & 0x3333333333333333ULL) + ((squares >> 2) & 0x3333333333333333ULL);
    squares = (squares + (squares >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return (int)((squares * 0x0101010101010101ULL) >> 56);
#endif
}
static inline uint64_t file_squares(int column) { return FILE_A_SQUARES << column; }

// The rank of a square for a colour: 0 is its first rank, 7 its last.
static inline int relative_rank(int color, int sq) { return color == WHITE ? 7 - row_of(sq) : row_of(sq); }
// The index of a colour's piece on sq into the tables, written from White's side.
static inline int table_index(int color, int sq) { return color == WHITE ? sq : sq ^ 56; }

static inline int distance(int a, int b) {
    int rows = row_of(a) - row_of(b), columns = column_of(a) - column_of(b);
    rows = rows < 0 ? -rows : rows;
    columns = columns < 0 ? -columns : columns;
    return rows > columns ? rows : columns;
}

static inline int at_most(int n, int limit) { return n < limit ? n : limit; }

// ---- The sum of the terms ---------------------------------------------------

struct eval_sum {
    int mg, eg;
    int *count;  // the trace's counts, when one is taken
};

// Adds n times a weight for a colour (White's counts add, Black's subtract).
template <bool TRACE>
static inline void add(eval_sum &sum, int index, int color, int n) {
    int signed_n = color == WHITE ? n : -n;
    sum.mg += strong_weights[index].mg * signed_n;
    sum.eg += strong_weights[index].eg * signed_n;
    if (TRACE) sum.count[index] += signed_n;
}

// What the terms of both colours read.
struct board_masks {
    uint64_t pieces[2][6];  // [colour][piece]
    uint64_t by_color[2];
    uint64_t occupied;
    uint64_t pawn_attacks[2];
    int king_square[2];  // -1 without a king
    int counts[2][6];    // [colour][piece]: how many
};

// Material and the imbalances that plain piece values misjudge.
template <bool TRACE>
static void eval_material(eval_sum &sum, const board_masks &b) {
    for (int color = 0; color < 2; ++color) {
        const int *n = b.counts[color];
        for (int piece = PAWN; piece <= QUEEN; ++piece) add<TRACE>(sum, W_MATERIAL + piece, color, n[piece]);
        if (n[BISHOP] >= 2) add<TRACE>(sum, W_BISHOP_PAIR, color, 1);
        // Knights and rooks by the own pawns' number: the more pawns, the
        // more outposts for knights and the fewer open files for rooks.
        add<TRACE>(sum, W_KNIGHT_PAWNS, color, n[KNIGHT] * (n[PAWN] - 5));
        add<TRACE>(sum, W_ROOK_PAWNS, color, n[ROOK] * (n[PAWN] - 5));
        const int *other = b.counts[color ^ 1];
        int minors = n[KNIGHT] + n[BISHOP] - other[KNIGHT] - other[BISHOP];
        int rooks = n[ROOK] - other[ROOK], queens = n[QUEEN] - other[QUEEN];
        if (minors == 2 && rooks == -1) add<TRACE>(sum, W_MINORS_FOR_ROOK, color, 1);
        if (queens == 1 && rooks == -2) add<TRACE>(sum, W_QUEEN_FOR_ROOKS, color, 1);
    }
}

// The material cache: the material terms for each set of piece counts met,
// keyed exactly by the counts, four bits each (a set with more than 15 of a
// kind is counted afresh). An empty entry is the bare kings, whose terms
// are indeed zero. Like the pawn cache, the search thread's alone.
struct strong_material_entry {
    uint64_t counts;
    int mg, eg;
};
constexpr int STRONG_MATERIAL_CACHE_BITS = 10;
static strong_material_entry strong_material_cache[1 << STRONG_MATERIAL_CACHE_BITS];

template <bool TRACE>
static inline __attribute__((always_inline)) void eval_material_cached(eval_sum &sum, const board_masks &b) {
    uint64_t counts = 0;
    int too_many = 0;
    for (int color = 0; color < 2; ++color)
        for (int piece = PAWN; piece <= QUEEN; ++piece) {
            counts = counts << 4 | (uint64_t)(b.counts[color][piece] & 15);
            too_many |= b.counts[color][piece] > 15;
        }
    if (TRACE || too_many) {
        eval_material<TRACE>(sum, b);
        return;
    }
    strong_material_entry &entry = strong_material_cache[(counts * 0x9E3779B97F4A7C15ULL) >> (64 - STRONG_MATERIAL_CACHE_BITS)];
    if (entry.counts != counts) {
        eval_sum material{0, 0, nullptr};
        eval_material<false>(material, b);
        entry.counts = counts;
        entry.mg = material.mg;
        entry.eg = material.eg;
    }
    sum.mg += entry.mg;
    sum.eg += entry.eg;
}

// A colour's knights, bishops, rooks, queens and king: their squares, their
// mobility (squares neither own nor held by an enemy pawn), their attacks
// on the enemy king's zone, and rooks on open files.
template <bool TRACE, bool POPCNT>
static inline __attribute__((always_inline)) void eval_pieces(eval_sum &sum, const board_masks &b, int color) {
    const int enemy = color ^ 1;
    const uint64_t safe = ~b.by_color[color] & ~b.pawn_attacks[enemy];
    const uint64_t zone = b.king_square[enemy] >= 0
                              ? step_masks.king[b.king_square[enemy]] | square_bit(b.king_square[enemy])
                              : 0;
    static const int MOBILITY_BLOCK[6] = {0, W_KNIGHT_MOBILITY, W_BISHOP_MOBILITY, W_ROOK_MOBILITY,
                                          W_QUEEN_MOBILITY, 0};
    int attackers = 0;
#pragma GCC unroll 4
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        for (uint64_t squares = b.pieces[color][piece]; squares != 0; squares &= squares - 1) {
            int sq = lowest_square(squares);
            add<TRACE>(sum, W_PIECE_SQUARE + piece * 64 + table_index(color, sq), color, 1);
            uint64_t attacks = piece == KNIGHT   ? step_masks.knight[sq]
                               : piece == BISHOP ? diagonal_attacks(sq, b.occupied)
                               : piece == ROOK   ? straight_attacks(sq, b.occupied)
                                                 : diagonal_attacks(sq, b.occupied) | straight_attacks(sq, b.occupied);
            add<TRACE>(sum, MOBILITY_BLOCK[piece] + count_of<POPCNT>(attacks & safe), color, 1);
            if (attacks & zone) {
                add<TRACE>(sum, W_KING_ZONE_ATTACK + piece - KNIGHT, color, count_of<POPCNT>(attacks & zone));
                ++attackers;
            }
            if (piece == ROOK) {
                uint64_t file = file_squares(column_of(sq));
                if ((b.pieces[color][PAWN] & file) == 0)
                    add<TRACE>(sum, (b.pieces[enemy][PAWN] & file) ? W_ROOK_HALF_OPEN_FILE : W_ROOK_OPEN_FILE, color, 1);
            }
        }
    }
    add<TRACE>(sum, W_KING_ATTACKERS + at_most(attackers, KING_ATTACKER_COUNT - 1), color, 1);
    uint64_t threatened = b.by_color[enemy] & ~b.pieces[enemy][PAWN] & ~b.pieces[enemy][KING];
    if (b.pawn_attacks[color] & threatened)
        add<TRACE>(sum, W_PAWN_THREAT, color, count_of<POPCNT>(b.pawn_attacks[color] & threatened));

    // The king's square (its pawns are with the pawns' terms).
    int king = b.king_square[color];
    if (king >= 0) add<TRACE>(sum, W_PIECE_SQUARE + KING * 64 + table_index(color, king), color, 1);
}

// The pawns on the king's file and those beside, its own in front of it
// and the enemy's coming.
template <bool TRACE>
static inline __attribute__((always_inline)) void eval_king_pawns(eval_sum &sum, const board_masks &b, int color,
                                                                  int king) {
    const int enemy = color ^ 1;
    uint64_t ahead = geometry.rows_ahead[color][row_of(king)];
    int king_column = column_of(king);
    for (int column = king_column - 1; column <= king_column + 1; ++column) {
        if (column < 0 || column > 7) continue;
        uint64_t own = b.pieces[color][PAWN] & ahead & file_squares(column);
        uint64_t theirs = b.pieces[enemy][PAWN] & ahead & file_squares(column);
        // The nearest pawn ahead is White's highest square, Black's lowest.
        int own_ranks = 7, their_ranks = 7;
        if (own) own_ranks = distance(king, color == WHITE ? highest_square(own) : lowest_square(own));
        if (theirs) their_ranks = distance(king, color == WHITE ? highest_square(theirs) : lowest_square(theirs));
        add<TRACE>(sum, W_KING_SHELTER + own_ranks, color, 1);
        add<TRACE>(sum, W_KING_STORM + their_ranks, color, 1);
    }
}

// A colour's pawns, the terms that depend on the pawns alone: their
// squares, their structure, passed pawns by their rank. Returns the passed
// pawns.
template <bool TRACE>
static inline __attribute__((always_inline)) uint64_t eval_pawn_structure(eval_sum &sum, const board_masks &b,
                                                                          int color) {
    const int enemy = color ^ 1;
    const uint64_t own = b.pieces[color][PAWN], theirs = b.pieces[enemy][PAWN];
    uint64_t passed = 0;
    for (uint64_t squares = own; squares != 0; squares &= squares - 1) {
        int sq = lowest_square(squares);
        int rank = relative_rank(color, sq), column = column_of(sq);
        int stop = color == WHITE ? sq - 8 : sq + 8;
        add<TRACE>(sum, W_PIECE_SQUARE + PAWN * 64 + table_index(color, sq), color, 1);
        // Doubled: an own pawn behind it on its file.
        if (own & geometry.ahead_on_file[enemy][sq]) add<TRACE>(sum, W_DOUBLED_PAWN, color, 1);
        bool isolated = (own & geometry.adjacent_files[column]) == 0;
        if (isolated)
            add<TRACE>(sum, W_ISOLATED_PAWN, color, 1);
        else if ((own & geometry.level_or_behind_beside[color][sq]) == 0 && (b.pawn_attacks[enemy] & square_bit(stop)))
            add<TRACE>(sum, W_BACKWARD_PAWN, color, 1);
        uint64_t beside = own & geometry.adjacent_files[column] & (uint64_t)0xff << (8 * row_of(sq));
        if ((b.pawn_attacks[color] & square_bit(sq)) || beside) add<TRACE>(sum, W_CONNECTED_PAWN + rank, color, 1);
        if ((theirs & geometry.ahead_on_three_files[color][sq]) == 0) {
            add<TRACE>(sum, W_PASSED_PAWN + rank, color, 1);
            passed |= square_bit(sq);
        }
    }
    return passed;
}

// A colour's passed pawns, the terms that depend on the other pieces too:
// their path, and the kings' distances from the square in front.
template <bool TRACE>
static inline __attribute__((always_inline)) void eval_passed_pawns(eval_sum &sum, const board_masks &b, int color,
                                                                    uint64_t passed) {
    const int enemy = color ^ 1;
    for (uint64_t squares = passed; squares != 0; squares &= squares - 1) {
        int sq = lowest_square(squares);
        int rank = relative_rank(color, sq);
        int stop = color == WHITE ? sq - 8 : sq + 8;
        if ((b.occupied & geometry.ahead_on_file[color][sq]) == 0) add<TRACE>(sum, W_PASSED_FREE + rank, color, 1);
        if (b.king_square[color] >= 0)
            add<TRACE>(sum, W_PASSED_OWN_KING + rank, color, distance(b.king_square[color], stop));
        if (b.king_square[enemy] >= 0)
            add<TRACE>(sum, W_PASSED_ENEMY_KING + rank, color, distance(b.king_square[enemy], stop));
    }
}

// The pawn cache: both colours' pawn-alone terms, summed, the passed pawns,
// and the kings' pawn terms, for each pawn structure met, keyed exactly by
// the two pawn masks (so a hit gives what a recount would). The search
// meets the same few structures over and over. An empty entry is the
// structure without pawns, whose terms are indeed zero. The search thread alone evaluates; a second
// search thread would want a cache of its own.
struct strong_pawn_entry {
    uint64_t pawns[2];
    uint64_t passed;  // both colours' passed pawns
    int mg, eg;
    // [colour]: the king's pawn terms for the king's square last met with
    // this structure (the square plus 1; 0: none yet).
    int king_key[2];
    int king_mg[2], king_eg[2];
};
constexpr int STRONG_PAWN_CACHE_BITS = 12;
static strong_pawn_entry strong_pawn_cache[1 << STRONG_PAWN_CACHE_BITS];

template <bool TRACE>
static inline __attribute__((always_inline)) void eval_pawns(eval_sum &sum, const board_masks &b) {
    uint64_t passed[2];
    if (TRACE) {
        // The tuner reads every count: no cache.
        passed[WHITE] = eval_pawn_structure<TRACE>(sum, b, WHITE);
        passed[BLACK] = eval_pawn_structure<TRACE>(sum, b, BLACK);
        for (int color = 0; color < 2; ++color)
            if (b.king_square[color] >= 0) eval_king_pawns<TRACE>(sum, b, color, b.king_square[color]);
    } else {
        const uint64_t white = b.pieces[WHITE][PAWN], black = b.pieces[BLACK][PAWN];
        uint64_t mixed = (white ^ (black * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
        strong_pawn_entry &entry = strong_pawn_cache[mixed >> (64 - STRONG_PAWN_CACHE_BITS)];
        if (entry.pawns[WHITE] != white || entry.pawns[BLACK] != black) {
            eval_sum pawns{0, 0, nullptr};
            entry.passed = eval_pawn_structure<false>(pawns, b, WHITE) | eval_pawn_structure<false>(pawns, b, BLACK);
            entry.pawns[WHITE] = white;
            entry.pawns[BLACK] = black;
            entry.mg = pawns.mg;
            entry.eg = pawns.eg;
            entry.king_key[WHITE] = entry.king_key[BLACK] = 0;
        }
        sum.mg += entry.mg;
        sum.eg += entry.eg;
        passed[WHITE] = entry.passed & white;
        passed[BLACK] = entry.passed & black;
        // The kings' pawns, kept for the king's last square: kings move
        // less often than the other pieces.
        for (int color = 0; color < 2; ++color) {
            int king = b.king_square[color];
            if (king < 0) continue;
            if (entry.king_key[color] != king + 1) {
                eval_sum shelter{0, 0, nullptr};
                eval_king_pawns<false>(shelter, b, color, king);
                entry.king_key[color] = king + 1;
                entry.king_mg[color] = shelter.mg;
                entry.king_eg[color] = shelter.eg;
            }
            sum.mg += entry.king_mg[color];
            sum.eg += entry.king_eg[color];
        }
    }
    eval_passed_pawns<TRACE>(sum, b, WHITE, passed[WHITE]);
    eval_passed_pawns<TRACE>(sum, b, BLACK, passed[BLACK]);
}

template <bool TRACE, bool POPCNT>
static inline __attribute__((always_inline)) int evaluate_position(int *count, int *phase_out) {
    // 1. Each colour's pieces of each kind, from the masks the board keeps.
    board_masks b;
    b.by_color[WHITE] = color_squares[WHITE];
    b.by_color[BLACK] = color_squares[BLACK];
    b.occupied = b.by_color[WHITE] | b.by_color[BLACK];
    int phase = 0;
    for (int piece = PAWN; piece <= KING; ++piece) {
        uint64_t squares = piece_squares[piece];
        for (int color = 0; color < 2; ++color) {
            b.pieces[color][piece] = squares & b.by_color[color];
            b.counts[color][piece] = count_of<POPCNT>(b.pieces[color][piece]);
            phase += PHASE_OF_PIECE[piece] * b.counts[color][piece];
        }
    }
    for (int color = 0; color < 2; ++color) {
        b.pawn_attacks[color] = pawn_attack_squares(color, b.pieces[color][PAWN]);
        b.king_square[color] = b.pieces[color][KING] ? lowest_square(b.pieces[color][KING]) : -1;
    }
    if (phase > PHASE_MAX) phase = PHASE_MAX;

    // 2. The terms, from White's point of view.
    eval_sum sum{0, 0, count};
    eval_material_cached<TRACE>(sum, b);
    // Each colour's terms inlined on their own, so that the colour's tests
    // fold away.
    eval_pieces<TRACE, POPCNT>(sum, b, WHITE);
    eval_pieces<TRACE, POPCNT>(sum, b, BLACK);
    eval_pawns<TRACE>(sum, b);
    add<TRACE>(sum, W_TEMPO, side_to_move, 1);

    // 3. Blended by the phase, bounded, for the side to move.
    if (TRACE) *phase_out = phase;
    int score = (sum.mg * phase + sum.eg * (PHASE_MAX - phase)) / PHASE_MAX;
    if (score > STRONG_EVAL_LIMIT) score = STRONG_EVAL_LIMIT;
    if (score < -STRONG_EVAL_LIMIT) score = -STRONG_EVAL_LIMIT;
    return side_to_move == WHITE ? score : -score;
}

void reset_strong_eval_state() {
    for (strong_pawn_entry &entry : strong_pawn_cache) entry = strong_pawn_entry{};
    for (strong_material_entry &entry : strong_material_cache) entry = strong_material_entry{};
}

#if EVAL_POPCNT_COPY
__attribute__((target("popcnt"))) static int evaluate_with_popcnt() { return evaluate_position<false, true>(nullptr, nullptr); }
static int evaluate_without_popcnt() { return evaluate_position<false, false>(nullptr, nullptr); }
static const bool has_popcnt = __builtin_cpu_supports("popcnt");

int strong_evaluate() { return has_popcnt ? evaluate_with_popcnt() : evaluate_without_popcnt(); }
#else
int strong_evaluate() { return evaluate_position<false, false>(nullptr, nullptr); }
#endif

int strong_evaluate_traced(eval_trace &trace) {
    for (int &n : trace.count) n = 0;
    return evaluate_position<true, false>(trace.count, &trace.phase);
}
