/*
 * Carries the tests between text and the rules' global position. load_fen replaces that position,
 * type_move and play_moves advance it, and perft walks the tree below it, pairing each accepted
 * make_move with an unmake_move. placement and take_snapshot only read it, so a test can call them
 * before and after an operation and compare.
 */
#include "fen.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "rules/rules.h"

const char *const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Square 0 is a8 and 63 is h1, so "e4" gives 4 + 8 * 4 = 36.
int square_of(const char *name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

std::string square_text(int sq) { return {char('a' + sq % 8), char('8' - sq / 8)}; }

std::string placement() {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        int gap = 0;
        for (int col = 0; col < 8; ++col) {
            int sq = 8 * row + col;
            // Both arrays must say EMPTY. Otherwise the square prints a character: '?' for a piece
            // number outside 0 to 5, and '!' in place of either for a colour neither white nor
            // black.
            if (square_color[sq] == EMPTY && square_piece[sq] == EMPTY) {
                ++gap;
                continue;
            }
            if (gap) out += char('0' + gap);
            gap = 0;
            char letter = square_piece[sq] >= 0 && square_piece[sq] < 6 ? "pnbrqk"[square_piece[sq]] : '?';
            if (square_color[sq] == WHITE) letter = (char)toupper((unsigned char)letter);
            else if (square_color[sq] != BLACK) letter = '!';
            out += letter;
        }
        if (gap) out += char('0' + gap);
        if (row < 7) out += '/';
    }
    return out;
}


bool load_fen(const std::string &fen) {
    position_setup setup;
    if (parse_fen(fen.c_str(), &setup) != nullptr) return false;
    place_position(setup);
    return true;
}

uint64_t perft(int depth) {
    if (depth == 0) return 1;
    gen_entry list[MAX_GENERATED_MOVES];
    int count = generate_moves(list, MAX_GENERATED_MOVES);
    uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        // A refused move gets no unmake_move, so this relies on make_move having left the board as
        // it was.
        if (!make_move(list[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}

// The clock and game_ply count too, so the same placement reached four plies later compares
// unequal.
bool position_snapshot::operator==(const position_snapshot &o) const {
    return memcmp(color, o.color, sizeof color) == 0 && memcmp(piece, o.piece, sizeof piece) == 0 &&
           side_to_move == o.side_to_move && other_side == o.other_side &&
           castle_rights == o.castle_rights && en_passant_square == o.en_passant_square &&
           halfmove_clock == o.halfmove_clock && game_ply == o.game_ply;
}

position_snapshot take_snapshot() {
    position_snapshot s;
    memcpy(s.color, square_color, sizeof s.color);
    memcpy(s.piece, square_piece, sizeof s.piece);
    s.side_to_move = side_to_move;
    s.other_side = other_side;
    s.castle_rights = castle_rights;
    s.en_passant_square = en_passant_square;
    s.halfmove_clock = halfmove_clock;
    s.game_ply = game_ply;
    return s;
}

int type_move(const char *text) {
    int move = text_to_move(text, 'N', 'B', 'R');
    return move != 0 && play_move(move);
}

// Stops at the first refused move with the earlier ones still played; an empty string plays
// nothing and succeeds.
bool play_moves(const std::string &moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text)
        if (!type_move(text.c_str())) return false;
    return true;
}

long long bench_node_count() {
    std::ifstream transcript(TRANSCRIPT_DIR "/bench.out");
    std::string line;
    // The first match wins. The prefix is 7 characters long, so substr(7) starts right after it.
    while (std::getline(transcript, line))
        if (line.compare(0, 7, "Nodes: ") == 0) return std::stoll(line.substr(7));
    return -1;
}
