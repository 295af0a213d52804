// "go": the search under the command's limits, its info lines, and the
// bestmove, which is always a legal move when the position has one.
#include <climits>
#include <cstring>

#include "../eval/eval.h"
#include "uci_internal.h"

// VORNE's scores count a pawn as PAWN_VALUE; GUIs read centipawns.
static const int CENTIPAWNS_PER_PAWN = 100;

// Mating at ply p scores 10000 - p: mate in (p + 1) / 2 moves; being mated,
// -(10000 - p).
void uci_score_text(int score, char *text, size_t size) {
    int mating_ply = MATE_SCORE - score, mated_ply = MATE_SCORE + score;
    if (mating_ply >= 0 && mating_ply < PLY_LIMIT)
        snprintf(text, size, "mate %d", (mating_ply + 1) / 2);
    else if (mated_ply >= 0 && mated_ply < PLY_LIMIT)
        snprintf(text, size, "mate %d", -(mated_ply / 2));
    else {
        // Rounded to nearest: the tenths of an eleventh never tie.
        long long scaled = (long long)score * CENTIPAWNS_PER_PAWN;
        long long cp = (scaled + (scaled >= 0 ? PAWN_VALUE / 2 : -PAWN_VALUE / 2)) / PAWN_VALUE;
        snprintf(text, size, "cp %lld", cp);
    }
}

// " m1 m2 ...": a line of moves as text.
static void line_text(const int *line, int length, char *text, size_t size) {
    size_t used = 0;
    text[0] = '\0';
    for (int j = 0; j < length && used + 8 < size; ++j)
        used += (size_t)snprintf(text + used, size - used, " %s", move_to_text(line[j]));
}

// Times are written as at least 1 ms: some GUIs drop lines with "time 0",
// and a search never takes no time at all.
static int reported_ms(int elapsed_ms) { return elapsed_ms > 1 ? elapsed_ms : 1; }

static long long nodes_per_second(long long nodes, int elapsed_ms) { return nodes * 1000 / reported_ms(elapsed_ms); }

// One info line: depth, score, the search's figures so far, and the line
// (none when it is empty, as in a mated position).
static void write_info(const search_report &report, long long nodes, int elapsed_ms) {
    char score[64], line[PLY_LIMIT * 8];
    uci_score_text(report.score, score, sizeof score);
    // The chances are fitted to the strong search's scores alone.
    if (show_wdl && chosen_search == SEARCH_STRONG) {
        int wdl[3];
        score_wdl(report.score, wdl_material(), wdl);
        size_t used = strlen(score);
        snprintf(score + used, sizeof score - used, " wdl %d %d %d", wdl[0], wdl[1], wdl[2]);
    }
    line_text(report.line, report.line_length, line, sizeof line);
    if (report.multipv > 0)
        uci_write("info depth %d seldepth %d multipv %d score %s nodes %lld nps %lld time %d%s%s", report.depth,
                  report.seldepth, report.multipv, score, nodes, nodes_per_second(nodes, elapsed_ms),
                  reported_ms(elapsed_ms), report.line_length > 0 ? " pv" : "", line);
    else
        uci_write("info depth %d score %s nodes %lld nps %lld time %d%s%s", report.depth, score, nodes,
                  nodes_per_second(nodes, elapsed_ms), reported_ms(elapsed_ms), report.line_length > 0 ? " pv" : "",
                  line);
}

// The reporter: one info line per completed depth.
static void report_uci_line(const search_report &report) {
    reported_depth = report.depth;
    if (report.multipv <= 1) {
        reported_line_move = report.line_length > 0 ? report.line[0] : 0;
        reported_ponder_move = report.line_length > 1 ? report.line[1] : 0;
    }
    write_info(report, report.nodes, report.elapsed_ms);
}

// The totals of the search, before bestmove. When the move is the first of
// the last completed depth's line, which the GUI has just been given, only
// the totals; when the search was stopped after the root raised its score
// in the unfinished depth, that depth's line and score; when the move is a
// fallback (the search had chosen none), the move alone.
// Returns the line's reply to the move, the move to ponder on (0: none).
static int report_totals(int move, const search_result &search) {
    long long nodes = search.nodes;
    int elapsed_ms = reported_ms(search.elapsed_ms);
    long long nps = nodes_per_second(nodes, elapsed_ms);
    const search_report &root = search.root_line;
    if (root.line_length > 0 && root.line[0] == move && root.depth > reported_depth) {
        write_info(root, nodes, elapsed_ms);
        return root.line_length > 1 ? root.line[1] : 0;
    }
    int reply = move != 0 && move == reported_line_move ? reported_ponder_move : 0;
    if (move != 0 && move != reported_line_move)
        uci_write("info depth %d nodes %lld nps %lld time %d pv %s", reported_depth, nodes, nps, elapsed_ms,
                  move_to_text(move));
    else
        uci_write("info depth %d nodes %lld nps %lld time %d", reported_depth, nodes, nps, elapsed_ms);
    return reply;
}

// Where the number after a keyword goes; none for other words.
static int *number_field(go_request *go, const text_word &w) {
    if (word_is(w, "wtime")) return &go->time_ms[WHITE];
    if (word_is(w, "btime")) return &go->time_ms[BLACK];
    if (word_is(w, "winc")) return &go->increment_ms[WHITE];
    if (word_is(w, "binc")) return &go->increment_ms[BLACK];
    if (word_is(w, "movestogo")) return &go->moves_to_go;
    if (word_is(w, "movetime")) return &go->move_time_ms;
    if (word_is(w, "depth")) return &go->depth;
    if (word_is(w, "mate")) return &go->mate;
    return nullptr;
}

static bool is_go_keyword(const text_word &w) {
    static const char *const keywords[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth",
                                           "mate", "nodes", "infinite", "ponder", "searchmoves"};
    for (const char *keyword : keywords)
        if (word_is(w, keyword)) return true;
    return false;
}

static bool contains(const int *moves, int count, int move) {
    for (int i = 0; i < count; ++i)
        if (moves[i] == move) return true;
    return false;
}

// Reads the go command's words. Unknown words and numbers that are not
// numbers are reported and left out; the search runs all the same.
static void parse_go(const char *cursor, go_request *go, const int *legal, int legal_count) {
    memset(go, 0, sizeof *go);
    go->time_ms[WHITE] = go->time_ms[BLACK] = go->increment_ms[WHITE] = go->increment_ms[BLACK] = NOT_GIVEN;
    go->moves_to_go = go->move_time_ms = go->depth = go->mate = NOT_GIVEN;
    go->nodes = NOT_GIVEN;
    text_word w;
    bool moves_given = false;
    while (next_word(&cursor, &w)) {
        int *field = number_field(go, w);
        if (field || word_is(w, "nodes")) {
            text_word number;
            const char *after = cursor;
            int value;
            if (!next_word(&after, &number) || !word_number(number, &value)) {
                uci_write("info string go: %.*s needs a number; left out", (int)w.length, w.text);
                continue;
            }
            cursor = after;
            if (value < -INT_MAX) value = -INT_MAX;  // below it stands NOT_GIVEN
            // A depth, node count or mate below 1 means as little search as can
            // still choose a move: 1.
            bool at_least_one = field == &go->depth || field == &go->mate || field == nullptr;
            if (at_least_one && value < 1) value = 1;
            if (field)
                *field = (int)value;
            else
                go->nodes = value;
        } else if (word_is(w, "infinite")) {
            go->infinite = 1;
        } else if (word_is(w, "ponder")) {
            go->ponder = 1;
        } else if (word_is(w, "searchmoves")) {
            moves_given = true;
            const char *after = cursor;
            text_word move_word;
            while (next_word(&after, &move_word) && !is_go_keyword(move_word)) {
                cursor = after;
                int move = word_move(move_word);
                if (contains(legal, legal_count, move) && go->search_move_count < MAX_SEARCH_MOVES)
                    go->search_moves[go->search_move_count++] = move;
                else
                    uci_write("info string go: searchmoves '%.*s' is no legal move here; left out",
                              quoted_length(move_word.length, 40), move_word.text);
            }
        } else {
            uci_write("info string go: unknown word '%.*s' left out", quoted_length(w.length, 40), w.text);
        }
    }
    if (moves_given && go->search_move_count == 0)
        uci_write("info string go: no legal move among searchmoves; searching all moves");
}

// A limit of its own: a depth, a node count, a time for the move or the
// clock of the side to move.
static bool has_own_limit(const go_request &go) {
    return go.depth != NOT_GIVEN || go.mate != NOT_GIVEN || go.nodes != NOT_GIVEN ||
           go.move_time_ms != NOT_GIVEN || go.time_ms[side_to_move] != NOT_GIVEN;
}

// Whether the reply is a legal move after the move (played at the root,
// whose move list the rules keep, and taken back).
static bool legal_reply(int move, int reply) {
    if (move == 0 || reply == 0 || !play_move(move)) return false;
    int replies[MAX_GENERATED_MOVES];
    bool legal = contains(replies, legal_moves(replies), reply);
    take_back_move();
    return legal;
}

void uci_go(const char *cursor) {
    // A game longer than the history keeps only what the repetition count
    // reads, so that the search has room.
    make_history_room(LONG_GAME_HISTORY);
    int legal[MAX_GENERATED_MOVES];
    int legal_count = legal_moves(legal);

    go_request go;
    parse_go(cursor, &go, legal, legal_count);
    bool strong = chosen_search == SEARCH_STRONG;
    if (strong && !ensure_table()) uci_write("info string go: no memory for the table; searching without it");
    if (strong && !level_seeded) seed_level();
    if (!strong && (uci_strong_search.multi_pv > 1 || limit_strength))
        uci_write("info string go: MultiPV and UCI_LimitStrength are the strong search's; Classic plays one line at full strength");
    search_limits limits = strong ? plan_strong_search(go) : plan_search(go);
    search_kind kind = go.ponder ? PONDERS : go.infinite ? WAITS_FOR_STOP : has_own_limit(go) ? ENDS_BY_ITSELF : UNLIMITED;
    // The strong search ponders on the clock it was given: its time limits,
    // counted from the go, hold once ponderhit comes; until then they wait.
    bool has_clock = go.move_time_ms != NOT_GIVEN || go.time_ms[side_to_move] != NOT_GIVEN;
    if (strong && go.ponder && has_clock && !go.infinite) {
        go_request on_clock = go;
        on_clock.ponder = 0;
        limits = plan_strong_search(on_clock);
        limits.pondering = search_hooks.pondering;
        kind = PONDERS_ON_CLOCK;
    }
    if (uci_debug)
        uci_write("info string search: depth %d, %d ms, no new depth after %d ms, node limit %lld", limits.depth,
                  limits.time_budget_ms, limits.iteration_start_limit_ms, (long long)limits.node_limit);

    if (search_hooks.search_starting) search_hooks.search_starting(kind);
    limits.stop_requested = search_hooks.stop_requested;
    reported_depth = reported_line_move = 0;
    search_result search =
        strong ? strong_best_move(uci_strong_search, limits, report_uci_line) : find_best_move(limits, report_uci_line);
    int move = search.move;
    bool waits = kind == WAITS_FOR_STOP || kind == PONDERS || kind == PONDERS_ON_CLOCK;
    if (waits && search_hooks.wait_for_stop) search_hooks.wait_for_stop();

    // The search's move, if it is one of those allowed; else the first legal one.
    const int *allowed = go.search_move_count > 0 ? go.search_moves : legal;
    int allowed_count = go.search_move_count > 0 ? go.search_move_count : legal_count;
    if (!contains(allowed, allowed_count, move)) move = allowed_count > 0 ? allowed[0] : 0;

    int reply = report_totals(move, search);
    char move_text[32];
    snprintf(move_text, sizeof move_text, "%s", move != 0 ? move_to_text(move) : "0000");
    // With Ponder on, the GUI is told the reply to think on.
    if (ponder_offered && legal_reply(move, reply)) {
        size_t used = strlen(move_text);
        snprintf(move_text + used, sizeof move_text - used, " ponder %s", move_to_text(reply));
    }
    if (search_hooks.write_bestmove)
        search_hooks.write_bestmove(move_text);
    else
        uci_write("bestmove %s", move_text);
}
