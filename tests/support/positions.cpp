/*
 * Works on the rules library's global board, so every helper here reads or changes the same one
 * game. load_fen places a parsed position, type_move and play_moves carry it on, and the snapshots
 * copy it out by value, so that two taken at different times compare with ==. Squares count from
 * a8 = 0 along each rank down to h1 = 63.
 */
#include "positions.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "rules/rules_internal.h"

const char *const KNIGHTS_DANCE[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};

const char *const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "e4" gives 4 + 8 * (8 - 4) = 36; the text is not checked.
int square_of(const char *name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

std::string square_text(int sq) { return {char('a' + sq % 8), char('8' - sq / 8)}; }

std::string placement() {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        int gap = 0;
        for (int col = 0; col < 8; ++col) {
            int sq = 8 * row + col;
            // Both arrays must call the square empty: where they disagree it is printed as '?' or
            // '!', so the mismatch shows in the comparison.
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
        // Empty squares at the end of a rank: with a lone white pawn on e2, the loop writes "4P"
        // and this adds the 3.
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

// A field added to the struct must be added here and in take_snapshot, or changes to it go
// unnoticed.
bool position_snapshot::operator==(const position_snapshot &o) const {
    return memcmp(color, o.color, sizeof color) == 0 && memcmp(piece, o.piece, sizeof piece) == 0 &&
           side_to_move == o.side_to_move && other_side == o.other_side &&
           castle_rights == o.castle_rights && en_passant_square == o.en_passant_square &&
           halfmove_clock == o.halfmove_clock && game_ply == o.game_ply &&
           memcmp(color_squares, o.color_squares, sizeof color_squares) == 0 &&
           memcmp(piece_squares, o.piece_squares, sizeof piece_squares) == 0 && position_key == o.position_key &&
           memcmp(placed_value, o.placed_value, sizeof placed_value) == 0 &&
           memcmp(piece_material, o.piece_material, sizeof piece_material) == 0;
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
    memcpy(s.color_squares, color_squares, sizeof s.color_squares);
    memcpy(s.piece_squares, piece_squares, sizeof s.piece_squares);
    s.position_key = position_key;
    memcpy(s.placed_value, placed_value, sizeof s.placed_value);
    memcpy(s.piece_material, piece_material, sizeof s.piece_material);
    return s;
}

game_snapshot game_snapshot::now() {
    return {take_snapshot(), {game_history, game_history + game_ply}, {game_list, game_list + game_list_count}};
}

// An empty vector's data() may be null, which memcmp must not be given even for size 0.
static bool same_bytes(const void *a, const void *b, size_t size) { return size == 0 || memcmp(a, b, size) == 0; }

bool game_snapshot::operator==(const game_snapshot &o) const {
    // Sizes are compared before bytes, so memcmp stays within both vectors.
    return position == o.position && history.size() == o.history.size() &&
           same_bytes(history.data(), o.history.data(), history.size() * sizeof(undo_entry)) &&
           list.size() == o.list.size() && same_bytes(list.data(), o.list.data(), list.size() * sizeof(gen_entry));
}

int type_move(const char *text) {
    int move = text_to_move(text, 'N', 'B', 'R');
    // Move 0 means the text gave no move, and play_move is then not called.
    return move != 0 && play_move(move);
}

// Stops at the first refused move; those before it stay played. Empty text gives true.
bool play_moves(const std::string &moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text)
        if (!type_move(text.c_str())) return false;
    return true;
}
