// Self-play for the tuner: the strong search plays itself at a fixed node
// count per move, from the opening lines of a PGN file followed by a few
// random plies, and writes the quiet positions of each game (not in check,
// the chosen move neither a capture nor a promotion) with the game's result
// from White's side: "FEN | 1" (White won), "| 0.5" or "| 0".
//
// Usage: selfplay OPENINGS_PGN GAMES SEED NODES_PER_MOVE > positions.txt
// Games and positions depend only on the arguments: several processes with
// different seeds make more of them at once (tune/make_data.sh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "search/strong/strong.h"

// A move's score this far beyond a pawn's worth, for both sides in a row,
// ends the game as won: the rest would teach the tuner little.
static const int WON_SCORE = 1000;
static const int WON_PLIES = 4;
// Games this long are drawn; the fifty-move rule ends most before.
static const int MAX_GAME_PLIES = 400;
// Positions of the opening, before the engine's own moves, are not kept.
static const int MIN_RANDOM_PLIES = 2, MAX_RANDOM_PLIES = 8;
// A start that the search already judges lost for a side is played no further.
static const int MAX_START_SCORE = 250;

static strong_search search;
static transposition_table table;

// xorshift64*: the same sequence for a seed on every machine.
static uint64_t random_state;
static unsigned next_random(unsigned bound) {
    random_state ^= random_state >> 12;
    random_state ^= random_state << 25;
    random_state ^= random_state >> 27;
    return (unsigned)((random_state * 2685821657736338717ULL) >> 33) % bound;
}

// The legal move that standard algebraic notation names, or 0.
static int move_of_san(std::string san) {
    while (!san.empty() && strchr("+#!?", san.back())) san.pop_back();
    int moves[MAX_GENERATED_MOVES];
    int count = legal_moves(moves);
    if (san == "O-O" || san == "O-O-O") {
        int column = san == "O-O" ? 6 : 2;
        for (int i = 0; i < count; ++i)
            if ((move_bits(moves[i]) & MF_CASTLE) && column_of(move_to(moves[i])) == column) return moves[i];
        return 0;
    }
    int promote = -1;
    size_t equals = san.find('=');
    if (equals != std::string::npos) {
        const char *letter = strchr("NBRQ", san[equals + 1]);
        promote = letter ? KNIGHT + (int)(letter - "NBRQ") : (int)QUEEN;
        san.erase(equals);
    }
    const char *letters = "PNBRQK";
    int piece = PAWN;
    if (!san.empty() && strchr("NBRQK", san[0])) {
        piece = (int)(strchr(letters, san[0]) - letters);
        san.erase(0, 1);
    }
    if (san.size() < 2) return 0;
    int to = (san[san.size() - 2] - 'a') + 8 * ('8' - san[san.size() - 1]);
    int from_column = -1, from_row = -1;
    for (size_t i = 0; i + 2 < san.size(); ++i) {
        if (san[i] >= 'a' && san[i] <= 'h') from_column = san[i] - 'a';
        if (san[i] >= '1' && san[i] <= '8') from_row = '8' - san[i];
    }
    for (int i = 0; i < count; ++i) {
        int move = moves[i], from = move_from(move);
        if (move_to(move) != to || square_piece[from] != piece) continue;
        if ((from_column >= 0 && column_of(from) != from_column) || (from_row >= 0 && row_of(from) != from_row)) continue;
        if ((move_bits(move) & MF_PROMOTION) && move_promote(move) != (promote < 0 ? QUEEN : promote)) continue;
        return move;
    }
    return 0;
}

// The SAN moves of each game of a PGN file (tags and move numbers skipped).
static std::vector<std::vector<std::string>> read_openings(const char *path) {
    std::vector<std::vector<std::string>> openings;
    FILE *file = fopen(path, "r");
    if (!file) return openings;
    char line[4096];
    std::vector<std::string> moves;
    while (fgets(line, sizeof line, file)) {
        if (line[0] == '[') {
            if (!moves.empty()) openings.push_back(moves);
            moves.clear();
            continue;
        }
        for (char *word = strtok(line, " \t\r\n"); word; word = strtok(nullptr, " \t\r\n")) {
            // Move numbers and results start with a digit or are "*".
            if ((word[0] >= '0' && word[0] <= '9') || word[0] == '*') continue;
            moves.push_back(word);
        }
    }
    if (!moves.empty()) openings.push_back(moves);
    fclose(file);
    return openings;
}

// The position on the board as FEN.
static std::string position_fen() {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int column = 0; column < 8; ++column) {
            int sq = 8 * row + column;
            if (square_color[sq] == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) fen += (char)('0' + empty);
            empty = 0;
            char letter = "pnbrqk"[square_piece[sq]];
            fen += square_color[sq] == WHITE ? (char)(letter - 'a' + 'A') : letter;
        }
        if (empty) fen += (char)('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += side_to_move == WHITE ? " w " : " b ";
    std::string rights;
    if (castle_rights & CR_WHITE_KINGSIDE) rights += 'K';
    if (castle_rights & CR_WHITE_QUEENSIDE) rights += 'Q';
    if (castle_rights & CR_BLACK_KINGSIDE) rights += 'k';
    if (castle_rights & CR_BLACK_QUEENSIDE) rights += 'q';
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    if (en_passant_square < 0) {
        fen += '-';
    } else {
        fen += (char)('a' + column_of(en_passant_square));
        fen += (char)('8' - row_of(en_passant_square));
    }
    fen += " " + std::to_string(halfmove_clock) + " " + std::to_string(1 + game_ply / 2);
    return fen;
}

// Plays the opening's moves from the start: false, with a message, when one
// of them is not a legal move.
static bool play_opening(const std::vector<std::string> &opening) {
    new_game();
    for (const std::string &san : opening) {
        int move = move_of_san(san);
        if (!move || !play_move(move)) {
            fprintf(stderr, "selfplay: the opening move %s is not legal here\n", san.c_str());
            return false;
        }
    }
    return true;
}

// Plays one game from the opening; appends its quiet positions with the
// result to out. Returns the number of positions kept.
static int play_game(const std::vector<std::string> &opening, int64_t nodes_per_move, FILE *out) {
    if (!play_opening(opening)) return 0;
    int random_plies = MIN_RANDOM_PLIES + (int)next_random(MAX_RANDOM_PLIES - MIN_RANDOM_PLIES + 1);
    for (int i = 0; i < random_plies; ++i) {
        int moves[MAX_GENERATED_MOVES];
        int count = legal_moves(moves);
        if (count == 0 || !play_move(moves[next_random((unsigned)count)])) return 0;
    }
    strong_new_game(search);

    search_limits limits{STRONG_MAX_PLY - 1, NO_TIME_LIMIT_MS};
    limits.node_limit = nodes_per_move;
    std::vector<std::string> kept;
    const char *result = "0.5";
    int won_plies = 0, won_side = -1;
    for (int ply = 0;; ++ply) {
        game_state state = current_game_state();
        if (state == GAME_WHITE_MATES) result = "1";
        if (state == GAME_BLACK_MATES) result = "0";
        if (state != GAME_PLAYING || ply >= MAX_GAME_PLIES) break;
        search_result found = strong_best_move(search, limits, nullptr);
        int score = found.root_line.score;
        if (ply == 0 && (score > MAX_START_SCORE || score < -MAX_START_SCORE)) return 0;
        if (found.move == 0) break;
        // The side that the score favours, when it is a win for it.
        int winner = score >= WON_SCORE ? side_to_move : score <= -WON_SCORE ? side_to_move ^ 1 : -1;
        won_plies = winner >= 0 && winner == won_side ? won_plies + 1 : winner >= 0 ? 1 : 0;
        won_side = winner;
        if (won_plies >= WON_PLIES) {
            result = winner == WHITE ? "1" : "0";
            break;
        }
        if (!side_in_check(side_to_move) && !(move_bits(found.move) & (MF_CAPTURE | MF_PROMOTION)) && score > -MATE_THRESHOLD &&
            score < MATE_THRESHOLD)
            kept.push_back(position_fen());
        if (!play_move(found.move)) break;
    }
    for (const std::string &fen : kept) fprintf(out, "%s | %s\n", fen.c_str(), result);
    return (int)kept.size();
}

int main(int argc, char **argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: selfplay OPENINGS_PGN GAMES SEED NODES_PER_MOVE > positions.txt\n");
        return 2;
    }
    std::vector<std::vector<std::string>> openings = read_openings(argv[1]);
    int games = atoi(argv[2]);
    random_state = 0x9e3779b97f4a7c15ULL ^ (uint64_t)strtoull(argv[3], nullptr, 10) * 0xff51afd7ed558ccdULL;
    if (random_state == 0) random_state = 1;
    int64_t nodes = atoll(argv[4]);
    if (openings.empty() || games <= 0 || nodes <= 0) {
        fprintf(stderr, "selfplay: no openings in %s, or no games or nodes asked for\n", argv[1]);
        return 2;
    }
    // Every line must be playable, not only those the seed picks.
    for (const std::vector<std::string> &opening : openings)
        if (!play_opening(opening)) return 1;
    if (!table_resize(table, DEFAULT_HASH_MB)) return 1;
    search.table = &table;
    long positions = 0;
    for (int game = 0; game < games; ++game) {
        positions += play_game(openings[next_random((unsigned)openings.size())], nodes, stdout);
        if ((game + 1) % 50 == 0) fprintf(stderr, "selfplay: %d games, %ld positions\n", game + 1, positions);
    }
    fprintf(stderr, "selfplay: %d games, %ld positions\n", games, positions);
    table_free(table);
    return 0;
}
