// The strong search: iterative deepening with principal-variation search, a
// transposition table, pruning and reductions, beside the classic search and
// under the same interface: limits in, a reporter out, a result back. Each
// search keeps its whole state in one strong_search record; the table is
// shared by pointer, so a second search thread would be a second record.
#pragma once

#include <cstdint>

#include "../search.h"

// ---- Constants -------------------------------------------------------------

// The deepest ply a strong search reaches; front ends leave the game history
// this much room, as for the classic search.
constexpr int STRONG_MAX_PLY = PLY_LIMIT;
// Room for one ply's pseudo-legal moves: more than any real position has.
constexpr int STRONG_MOVE_ROOM = 320;
constexpr int DEFAULT_HASH_MB = 16;
// A size the memory cannot hold is refused when it is set, the old table
// kept: a browser may refuse what a desktop gives.
constexpr int MAX_HASH_MB = 1024;
// The strong search's benchmark: the benchmark position to this depth, the
// table cleared before each run.
constexpr int STRONG_BENCH_DEPTH = 16;
// At most this many best root lines (MultiPV).
constexpr int MAX_MULTI_PV = 8;
// The weakened levels (UCI_Elo): from MIN_LEVEL_ELO to MAX_LEVEL_ELO.
constexpr int MIN_LEVEL_ELO = 400;
constexpr int MAX_LEVEL_ELO = 2200;
constexpr int DEFAULT_LEVEL_ELO = 1500;

// ---- Types -----------------------------------------------------------------

// Bounds of a stored score.
enum { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

// One transposition table entry, 16 bytes.
struct tt_entry {
    uint32_t check;       // the key's upper half
    int32_t move;         // best or refuting move, 0 for none
    int16_t score;        // mate scores relative to this node
    int16_t static_eval;
    uint8_t depth;
    uint8_t bound_and_age;  // bound in the low 2 bits, the search's age above
    uint16_t unused;
};

// The table: a power of two of entries, indexed by the key's lower bits.
struct transposition_table {
    tt_entry *entries;  // null: no table
    uint64_t mask;      // entry count - 1
    int megabytes;
    uint8_t age;        // counts the searches, so that old entries are replaced first
};

// What the search keeps for each ply of its path.
struct ply_frame {
    int static_eval;
    int move;        // the move played from this ply (0: none, -1: a null move)
    int moved_piece;
    int in_check;
    int killers[2];
};

// One of several best root lines, as its iteration left it.
struct root_pv_line {
    int score, depth, seldepth, length;
    int moves[STRONG_MAX_PLY];
};

// What a weakened level does (levels.cpp): how deep and how far it looks,
// how often it forgets the opponent's replies, and how it chooses among
// its best root moves.
struct level_settings {
    int depth;
    int64_t nodes;
    // Per mille of the opponent's replies left out of the search: quiet
    // moves of a slider over three squares or more, other quiet moves, and
    // captures.
    int forget_far, forget_quiet, forget_capture;
    int candidates;   // root lines searched to choose among
    int margin;       // a candidate at most this far below the best
    int temperature;  // how fast a worse candidate's chance falls, in score units
    int guards_mate;  // never misses a mate in one, for itself or against itself
};

// A weakened search's state: off for full strength.
struct level_state {
    int active;
    int elo;
    level_settings settings;
    uint64_t salt;  // which replies this game forgets
    uint64_t rng;   // the choice among candidates
};

struct strong_search {
    transposition_table *table;  // shared; may be null
    // Move ordering: [side][from][to] history of quiet moves, and the reply
    // that refuted each [piece][to] of the opponent's last move.
    int history[2][64][64];
    int counter_moves[6][64];
    ply_frame stack[STRONG_MAX_PLY + 2];
    gen_entry moves[STRONG_MAX_PLY][STRONG_MOVE_ROOM];
    int pv[STRONG_MAX_PLY][STRONG_MAX_PLY];
    int pv_length[STRONG_MAX_PLY];
    // The search under way.
    int64_t nodes;
    int64_t next_poll_node;
    int64_t node_limit;
    int stopped;
    int start_ms, deadline_ms;
    int (*stop_check)();
    int (*ponder_check)();  // non-zero while pondering: the clock waits
    const int *root_filter;
    int root_filter_count;
    int iteration_depth;
    // The root's best move as last recorded, with its score and depth.
    int root_move, root_score, root_depth;
    int root_line[STRONG_MAX_PLY];
    int root_line_length;
    // Several root lines: how many MultiPV shows; while line k is searched
    // the first k of this depth are left out at the root.
    int multi_pv;
    int pv_index;
    int line_count;
    root_pv_line lines[MAX_MULTI_PV];
    int excluded[MAX_MULTI_PV];
    int excluded_count;
    int seldepth;
    level_state level;
};

// ---- Functions -------------------------------------------------------------

// Searches the position at depths 1, 2, ... under the limits, as
// find_best_move does, with this record's state and table.
search_result strong_best_move(strong_search &search, const search_limits &limits, search_reporter reporter);
// Forgets what earlier games taught: history, counter moves, the table.
void strong_new_game(strong_search &search);
// The number of best root lines searched and reported (1 to MAX_MULTI_PV).
void strong_set_multi_pv(strong_search &search, int lines);
// A weakened level (levels.cpp): elo from MIN_LEVEL_ELO to MAX_LEVEL_ELO,
// or off (full strength, deterministic); a new game's seed, never 0.
void strong_set_level(strong_search &search, int active, int elo);
void strong_seed_level(strong_search &search, uint64_t seed);
// The benchmark of the strong search: like run_bench_searches, with the
// record cleared before each run.
bench_result run_strong_bench(strong_search &search, search_reporter reporter);

// The table: sized to at most megabytes MB (1 when it succeeded; 0, the old
// table kept, when the memory could not be had), emptied, or given back.
int table_resize(transposition_table &table, int megabytes);
void table_clear(transposition_table &table);
void table_free(transposition_table &table);
