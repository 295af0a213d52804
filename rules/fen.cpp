// Positions given in FEN: the text read into a set-up, and a set-up judged a
// legal chess position before it replaces the game.
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rules.h"

// Longer clocks mean nothing more to the rules, and ones near the top of the
// int range would overflow as moves are played.
static const int HALFMOVE_CLOCK_LIMIT = 1000000;

// One buffer serves every failure, so a returned message holds only until the next failing call
// overwrites it.
static char message[160];

// Formats the message that a failed set-up returns.
__attribute__((format(printf, 1, 2))) static const char *fail(const char *format, ...) {
    va_list args;
    va_start(args, format);
    // Some messages quote a whole field of the input; the size bound cuts a long one short instead
    // of running past the buffer.
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    return message;
}

// The next field of text: its start and length; 0 at the end.
static int next_field(const char **text, const char **start, size_t *length) {
    const char *p = *text;
    while (*p != '\0' && isspace((unsigned char)*p)) ++p;
    // Trailing white space ends here too, so a field handed out has at least one character.
    if (*p == '\0') return 0;
    *start = p;
    while (*p != '\0' && !isspace((unsigned char)*p)) ++p;
    *length = (size_t)(p - *start);
    *text = p;
    return 1;
}

// The index in the string is the piece code itself, so the order of the letters must match the
// constants from PAWN to KING. Either case is accepted; -1 means no piece.
static int piece_of_letter(char letter) {
    const char *letters = "pnbrqk";
    const char *found = strchr(letters, tolower((unsigned char)letter));
    // strchr also finds the terminating null, which would otherwise come back as index 6.
    return found && letter != '\0' ? (int)(found - letters) : -1;
}

// The piece placement field, rank 8 first.
static const char *parse_board(const char *field, size_t length, position_setup *setup) {
    // Row 0 is rank 8, so squares run from a8 = 0 to h1 = 63, and 8 - rank gives the rank as a
    // player names it.
    int rank = 0, column = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = field[i];
        if (c == '/') {
            if (column != 8) return fail("rank %d of the FEN has %d squares, not 8", 8 - rank, column);
            ++rank;
            column = 0;
            // Stops a ninth row before anything is written at square 64 or beyond.
            if (rank == 8) return fail("the FEN's board has more than 8 ranks");
        } else if (c >= '1' && c <= '8') {
            // The bound is tested before each write: in "p8" the digit fills columns 1 to 7 and
            // then fails at column 8.
            for (int k = 0; k < c - '0'; ++k, ++column) {
                if (column >= 8) return fail("rank %d of the FEN has more than 8 squares", 8 - rank);
                setup->color[8 * rank + column] = setup->piece[8 * rank + column] = EMPTY;
            }
        } else if (piece_of_letter(c) >= 0) {
            if (column >= 8) return fail("rank %d of the FEN has more than 8 squares", 8 - rank);
            setup->color[8 * rank + column] = isupper((unsigned char)c) ? WHITE : BLACK;
            setup->piece[8 * rank + column] = piece_of_letter(c);
            ++column;
        } else {
            return fail("bad character '%c' in the FEN's board", isprint((unsigned char)c) ? c : '?');
        }
    }
    // No slash follows the last rank, so its length is checked here.
    if (column != 8) return fail("rank %d of the FEN has %d squares, not 8", 8 - rank, column);
    if (rank != 7) return fail("the FEN's board has %d ranks, not 8", rank + 1);
    return 0;
}

static const char *parse_castling(const char *field, size_t length, position_setup *setup) {
    setup->castle_rights = 0;
    if (length == 1 && field[0] == '-') return 0;
    static const char letters[] = "KQkq";
    for (size_t i = 0; i < length; ++i) {
        const char *found = strchr(letters, field[i]);
        // The letters K, Q, k, q give the bits 1, 2, 4, 8, which have to agree with the rights in
        // castle_rules.
        int right = found && field[i] != '\0' ? 1 << (found - letters) : 0;
        // A repeated letter is refused like an unknown one: in "KK" the second K finds its bit
        // already set.
        if (right == 0 || (setup->castle_rights & right))
            return fail("bad castling field '%.*s' in the FEN", (int)length, field);
        setup->castle_rights |= right;
    }
    return 0;
}

static const char *parse_en_passant(const char *field, size_t length, position_setup *setup) {
    setup->en_passant_square = -1;
    if (length == 1 && field[0] == '-') return 0;
    if (length != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
        return fail("bad en-passant field '%.*s' in the FEN", (int)length, field);
    // For example, "e3" gives 4 + 8 * 5 = 44. Any rank passes here; position_error checks that it
    // suits the side to move.
    setup->en_passant_square = (field[0] - 'a') + 8 * ('8' - field[1]);
    return 0;
}

// A counter: digits only, saturated at the int range.
static int parse_counter(const char *field, size_t length, int *value) {
    long long number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!isdigit((unsigned char)field[i])) return 0;
        // Once past INT_MAX the number stops growing, so even a very long run of digits cannot
        // overflow, while the loop still checks that the rest are digits.
        if (number <= INT_MAX) number = number * 10 + (field[i] - '0');
    }
    *value = number > INT_MAX ? INT_MAX : (int)number;
    return 1;
}

const char *parse_fen(const char *fen, position_setup *setup) {
    // One slot more than the longest form, so that a surplus field is noticed without reading the
    // rest of the text.
    const char *field[7];
    size_t length[7];
    int fields = 0;
    while (fields < 7 && next_field(&fen, &field[fields], &length[fields])) ++fields;
    if (fields != 4 && fields != 6)
        return fail("a FEN has 4 or 6 fields, not %s%d", fields == 7 ? "more than " : "", fields == 7 ? 6 : fields);

    // Fields are written into the set-up as they are read, so after an error it is only partly
    // filled and must not be used.
    const char *error = parse_board(field[0], length[0], setup);
    if (error) return error;
    if (length[1] != 1 || (field[1][0] != 'w' && field[1][0] != 'b'))
        return fail("the side to move in the FEN is '%.*s', not w or b", (int)length[1], field[1]);
    setup->side_to_move = field[1][0] == 'w' ? WHITE : BLACK;
    if ((error = parse_castling(field[2], length[2], setup))) return error;
    if ((error = parse_en_passant(field[3], length[3], setup))) return error;
    setup->halfmove_clock = 0;
    int fullmove = 1;
    if (fields == 6) {
        if (!parse_counter(field[4], length[4], &setup->halfmove_clock))
            return fail("the FEN's halfmove clock '%.*s' is not a number", (int)length[4], field[4]);
        if (!parse_counter(field[5], length[5], &fullmove))
            return fail("the FEN's move number '%.*s' is not a number", (int)length[5], field[5]);
    }
    return 0;
}

static const char *const color_name[2] = {"White", "Black"};

// Whether a set-up can stand in a game, all but the check test, which needs
// the board.
static const char *position_error(const position_setup &setup) {
    int kings[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        // Must come first: EMPTY is no index into kings.
        if (setup.color[sq] == EMPTY) continue;
        if (setup.piece[sq] == KING) ++kings[setup.color[sq]];
        // The move generator looks one row ahead of a pawn without a bounds test, so a pawn on an
        // edge row could make it read outside the board.
        if (setup.piece[sq] == PAWN && (row_of(sq) == 0 || row_of(sq) == 7))
            return fail("a pawn stands on %c%d, on the first or last rank", 'a' + column_of(sq), 8 - row_of(sq));
    }
    for (int color = WHITE; color <= BLACK; ++color)
        if (kings[color] != 1)
            return fail("%s has %s", color_name[color], kings[color] == 0 ? "no king" : "more than one king");
    // make_move does not look for the rook when castling; it relies on a right implying that king
    // and rook are at home.
    for (const castle_rule &rule : castle_rules) {
        if (!(setup.castle_rights & rule.right)) continue;
        if (setup.color[rule.king_from] != rule.color || setup.piece[rule.king_from] != KING ||
            setup.color[rule.rook_from] != rule.color || setup.piece[rule.rook_from] != ROOK)
            return fail("%s has a castling right without its king and rook at home", color_name[rule.color]);
    }
    int ep = setup.en_passant_square;
    if (ep != -1) {
        // The pawn that made the double step stands in front of the square
        // it skipped, and the square it came from is empty.
        int mover = setup.side_to_move ^ 1;
        int forward = mover == WHITE ? -8 : 8;
        int skipped_row = mover == WHITE ? 5 : 2;
        // The row test comes first and keeps both neighbours on the board. With White to move and
        // e6 (20), Black's pawn must be on e5 (28) and e7 (12) must be empty.
        if (row_of(ep) != skipped_row || setup.color[ep] != EMPTY || setup.color[ep - forward] != EMPTY ||
            setup.color[ep + forward] != mover || setup.piece[ep + forward] != PAWN)
            return fail("no double step of %s could have made the en-passant square %c%d", color_name[mover],
                        'a' + column_of(ep), 8 - row_of(ep));
    }
    if (setup.halfmove_clock > HALFMOVE_CLOCK_LIMIT)
        return fail("the FEN's halfmove clock is above %d", HALFMOVE_CLOCK_LIMIT);
    return 0;
}

// Returns 0 with the new position on the board and an empty history, or a message with the earlier
// game still in place.
const char *setup_fen_position(const char *fen) {
    position_setup setup;
    const char *error = parse_fen(fen, &setup);
    if (!error) error = position_error(setup);
    if (error) return error;

    // The check test needs the board: keep the game to put it back.
    position_setup old = current_position();
    // place_position resets this count but leaves the history entries alone, so the count is all
    // that is needed to bring the history back.
    int old_game_ply = game_ply;
    place_position(setup);
    // The side that has just moved may not have left its king attacked, the same rule make_move
    // applies.
    if (side_in_check(other_side)) {
        // The message is built before the old position returns, because other_side still belongs
        // to the rejected one.
        error = fail("%s is in check but not to move", color_name[other_side]);
        place_position(old);
        game_ply = old_game_ply;
        return error;
    }
    return 0;
}
