#include "fen.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "frontend/frontend.h"
#include "rules/rules.h"

static int piece_of_letter(char letter) {
    switch (tolower((unsigned char)letter)) {
    case 'p': return PAWN;
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    case 'k': return KING;
    default: return -1;
    }
}

int square_of(const char *name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

bool load_fen(const std::string &fen) {
    std::istringstream in(fen);
    std::string board, side, castling = "-", ep = "-";
    int halfmove = 0;
    if (!(in >> board >> side)) return false;
    in >> castling >> ep >> halfmove;

    int sq = 0;
    for (char c : board) {
        if (c == '/') continue;
        if (isdigit((unsigned char)c)) {
            for (int i = 0; i < c - '0'; ++i, ++sq) {
                if (sq >= 64) return false;
                square_color[sq] = square_piece[sq] = EMPTY;
            }
            continue;
        }
        int piece = piece_of_letter(c);
        if (piece < 0 || sq >= 64) return false;
        square_color[sq] = isupper((unsigned char)c) ? WHITE : BLACK;
        square_piece[sq] = piece;
        ++sq;
    }
    if (sq != 64) return false;
    side_to_move = side == "b" ? BLACK : WHITE;
    other_side = side_to_move ^ 1;
    castle_rights = 0;
    for (char c : castling) {
        if (c == 'K') castle_rights |= CR_WHITE_KINGSIDE;
        if (c == 'Q') castle_rights |= CR_WHITE_QUEENSIDE;
        if (c == 'k') castle_rights |= CR_BLACK_KINGSIDE;
        if (c == 'q') castle_rights |= CR_BLACK_QUEENSIDE;
    }
    en_passant_square = ep == "-" ? -1 : square_of(ep.c_str());
    halfmove_clock = halfmove;
    search_ply = 0;
    game_ply = 0;
    move_list_start[0] = 0;
    generate_moves();
    return true;
}

uint64_t perft(int depth) {
    if (depth == 0) return 1;
    generate_moves();
    uint64_t nodes = 0;
    for (int i = move_list_start[search_ply]; i < move_list_start[search_ply + 1]; ++i) {
        if (!make_move(move_stack[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}

bool position_snapshot::operator==(const position_snapshot &o) const {
    return memcmp(color, o.color, sizeof color) == 0 && memcmp(piece, o.piece, sizeof piece) == 0 &&
           side_to_move == o.side_to_move && other_side == o.other_side &&
           castle_rights == o.castle_rights && en_passant_square == o.en_passant_square &&
           halfmove_clock == o.halfmove_clock && search_ply == o.search_ply &&
           game_ply == o.game_ply;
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
    s.search_ply = search_ply;
    s.game_ply = game_ply;
    return s;
}

bool play_moves(const std::string &moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        if (!match_user_move(text.c_str(), 'N', 'B', 'R')) return false;
        search_ply = 0;
        generate_moves();
    }
    return true;
}
