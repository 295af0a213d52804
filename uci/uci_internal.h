// Shared between the UCI front end's own files only.
#pragma once

#include "uci.h"
#include "words.h"

// The options and the log: set by "setoption" and "debug", read by the time
// manager, go and the writer.
extern int move_overhead_ms;
extern search_choice chosen_search;  // "Search": Strong or Classic
// The strong search's record and its table, sized by "Hash" (allocated when
// the option is set, or before the first search that needs it).
extern strong_search uci_strong_search;
extern transposition_table uci_table;
extern int hash_mb;
extern int ponder_offered;  // "Ponder": bestmove names the move to ponder on
extern int show_wdl;        // "UCI_ShowWDL": the strong search's info lines carry wdl
// "UCI_LimitStrength", "UCI_Elo" and "Seed" (0: a new seed for each game);
// whether the level has its seed for this game yet.
extern int limit_strength, uci_elo, level_seed, level_seeded;
extern int uci_debug;                 // "debug on": the time plan of each search as info strings
extern char log_path[LOG_PATH_SIZE];  // empty: no log
extern FILE *log_file;

// The last depth that go's reporter wrote and the first two moves of its
// line (0: none yet), for the line written before bestmove and its ponder move.
extern int reported_depth, reported_line_move, reported_ponder_move;
// The line that run_uci_stream reads into.
extern char stream_line[UCI_LINE_SIZE];

// The strong search's table at the size "Hash" asks for, allocated if it is
// not yet: 0 (no table) when the memory cannot be had.
int ensure_table();
// Gives the weakened levels the seed of a new game: Seed's, or a fresh one
// when it is 0.
void seed_level();
// The table's size for a Hash of this many MB: less under the test cap.
int table_megabytes(int megabytes);
