// Position and rules: the board, move generation, make/take back, repetition,
// move text, and the game API through which the front ends drive a game.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// ---- Constants -------------------------------------------------------------

// Colour codes. White's pawns move toward row 0 (rank 8).
enum { WHITE = 0, BLACK = 1 };
// Piece codes; EMPTY is also the colour of an empty square.
enum { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5, EMPTY = 6 };

// Move flags, combined in a move's bits byte.
enum {
    MF_CAPTURE = 1,
    MF_CASTLE = 2,
    MF_EN_PASSANT = 4,
    MF_PAWN_DOUBLE = 8,
    MF_PAWN_MOVE = 16,
    MF_PROMOTION = 32,
};

// Castling rights bits.
enum {
    CR_WHITE_KINGSIDE = 1,
    CR_WHITE_QUEENSIDE = 2,
    CR_BLACK_KINGSIDE = 4,
    CR_BLACK_QUEENSIDE = 8,
};

constexpr int GAME_HISTORY_SIZE = 800;
// More than any position has pseudo-legal moves: at most 27 from each of 64
// squares, and the castling and en-passant moves.
constexpr int MAX_GENERATED_MOVES = 2048;

// ---- Types -----------------------------------------------------------------

// A move is a 32-bit code: from | to << 8 | promote << 16 | bits << 24.
// 0 is "no move" (no real move has from == to).
static inline int encode_move(int from, int to, int promote, int bits) {
    return from | to << 8 | promote << 16 | bits << 24;
}
static inline int move_from(int move) { return move & 0xff; }
static inline int move_to(int move) { return (move >> 8) & 0xff; }
static inline int move_promote(int move) { return (move >> 16) & 0xff; }
static inline int move_bits(int move) { return (move >> 24) & 0xff; }

// One entry of a list of generated moves: the move, and a score that the
// list's owner may give it (the search orders its moves by it; generation
// leaves it as it was).
struct gen_entry {
    int move;
    int score;
};

// One game history entry: what make_move needs to take the move back.
struct undo_entry {
    uint64_t key;  // position_key of the position the move was played in
    int move;
    int captured;  // piece code that stood on the target square, or EMPTY
    int castle_rights;
    int en_passant_square;
    int halfmove_clock;
    int placed_value[2], piece_material[2];  // the sums before the move
};

// One castling move: the right it needs, the king's and the rook's squares,
// the squares between that must be empty and those the king crosses, which
// must not be attacked (-1 past the last).
struct castle_rule {
    int right, color;
    int king_from, king_to;
    int rook_from, rook_to;
    int empty[3];
    int not_attacked[2];
};

// The board geometry as square masks (bit s for square s), for generation and
// attack tests that look along a whole line at once.
struct step_mask_tables {
    uint64_t knight[64];   // [from]: the squares a knight reaches
    uint64_t king[64];     // [from]: the squares a king reaches
    uint64_t pawn[2][64];  // [colour][from]: the squares a pawn captures on
    uint64_t ray[8][64];   // [queen direction][from]: the squares up to the edge
    uint64_t diagonal[64];  // [from]: the four diagonal rays together
    uint64_t straight[64];  // [from]: the four straight rays together
};

// Random keys of the parts of a position (Zobrist hashing): a position's key
// is the XOR of those of its pieces, of `side` when Black is to move, of
// castle[castle_rights] (castle[0] too, for no rights) and of its en-passant
// square's when it has one. The half-move clock is no part of it.
struct zobrist_table {
    uint64_t piece[2][6][64];  // [colour][piece][square]
    uint64_t side;             // Black to move
    uint64_t castle[16];       // [castle_rights]
    uint64_t en_passant[64];   // [en_passant_square]
};

// What a piece is worth where it stands, as far as that needs nothing else
// from the position: its material, plus the piece-square entry of knights,
// bishops and queens. The position keeps the sum of each side's.
struct placed_value_table {
    int value[2][6][64];  // [colour][piece][square]
};

// A whole position as a set-up puts it on the board.
struct position_setup {
    int color[64], piece[64];  // as square_color and square_piece
    int side_to_move, castle_rights, en_passant_square, halfmove_clock;
};

// A whole game as it stands: the position and the history that reaches it.
struct saved_game {
    position_setup position;
    int game_ply;
    undo_entry history[GAME_HISTORY_SIZE];
};

// Where the game stands after the last move, in the order the announcement
// tests it: no legal move first, then the repetition, then the fifty moves.
enum game_state {
    GAME_PLAYING,
    GAME_WHITE_MATES,
    GAME_BLACK_MATES,
    GAME_STALEMATE,
    GAME_REPETITION,
    GAME_FIFTY_MOVES,
};

// A word of a text: where it starts and how long it is (not terminated).
struct text_word {
    const char *text;
    size_t length;
};

// Tables built at compile time from others, indexed like plain arrays.
using square_table = std::array<int, 64>;                    // [square]
using direction_table = std::array<std::array<int, 8>, 6>;  // [piece][direction]

static inline int row_of(int sq) { return sq >> 3; }
static inline int column_of(int sq) { return sq & 7; }

// Bit scans of a non-empty square mask: the lowest and the highest square.
static inline int lowest_square(uint64_t squares) { return __builtin_ctzll(squares); }
static inline int highest_square(uint64_t squares) { return 63 - __builtin_clzll(squares); }
static inline uint64_t square_bit(int sq) { return (uint64_t)1 << sq; }

// ---- Material ---------------------------------------------------------------
// The material of a pawn: the unit of every score.
constexpr int PAWN_VALUE = 110;

// ---- State -----------------------------------------------------------------

// The one position (every variable of the rules is defined in state.cpp).
extern int square_color[64];
extern int square_piece[64];
extern int side_to_move;
extern int other_side;
extern int castle_rights;
extern int en_passant_square;  // square skipped by the last double step, or -1
extern int halfmove_clock;
extern int game_ply;

// Kept by every change of the board (set-ups, make_move, unmake_move), so that
// generation, attack tests, the evaluation and a search's table read them
// instead of recounting the board; board_is_consistent recounts them.
extern uint64_t color_squares[2];  // [colour]: the squares of its pieces
extern uint64_t piece_squares[6];  // [piece]: the squares of such pieces, both colours
extern int placed_value[2];        // [colour]: placed_values summed over its pieces
extern int piece_material[2];      // [colour]: material of its knights, bishops, rooks, queens
extern uint64_t position_key;      // the position's Zobrist key, from zobrist

// Constant tables (board.cpp).
extern const int mailbox[120];
extern const int mailbox64[64];
extern const int slides[6];
extern const int direction_count[6];
extern const int direction_offset[6][8];
extern const castle_rule castle_rules[4];  // White's, then Black's; kingside first
extern const square_table castle_mask;
extern const step_mask_tables step_masks;
// [piece][direction]: the queen direction, index into step_masks.ray, of a
// sliding piece's direction_offset entry.
extern const direction_table ray_of_direction;
extern const int initial_color[64];
extern const int initial_piece[64];
extern const int bench_color[64];
extern const int bench_piece[64];
extern const zobrist_table zobrist;
// Material and piece-square values (values.cpp), and placed_values built
// from them.
extern const int piece_value[6];  // [piece]: material, pawn = PAWN_VALUE
extern const int knight_table_white[64];  // [square], from White's side, a8 = 0
extern const int knight_table_black[64];  // a black piece on s reads entry s ^ 56
extern const int bishop_table[64];
extern const int queen_table[64];
extern const placed_value_table placed_values;

// Game history; the first game_ply entries are in use.
extern undo_entry game_history[GAME_HISTORY_SIZE];

// ---- Functions -------------------------------------------------------------

// Puts a position on the board with an empty history, and makes the game's
// list of its moves.
void place_position(const position_setup &setup);
// The set-up of a position given by its board: White to move, no en-passant
// square, clock 0.
position_setup named_position(const int *color, const int *piece, int rights);
// The position on the board now, as a set-up that puts it back.
position_setup current_position();
// Puts the standard starting position on the board and empties the history.
void setup_initial_position();

// Writes every pseudo-legal move / every capture and promotion of the side
// to move into list, in generation order: returns how many, or -1 when they
// do not fit in its room entries.
int generate_moves(gen_entry *list, int room);
int generate_captures(gen_entry *list, int room);

// Plays a move for the side to move: 1 when legal, 0 (nothing changed) if not.
int make_move(int move);
// Takes back the move in game_history[game_ply - 1].
void unmake_move();
// Passes the move to the other side (a search's null move), recorded in
// the history as move 0 with the fifty-move count restarted, so that no
// repetition is looked for across it; and takes it back.
void make_null_move();
void unmake_null_move();
// 1 when a piece of colour `by` attacks square sq.
int square_attacked(int sq, int by);
// 1 when color's king is attacked, or when color has no king.
int side_in_check(int color);

// How often the current placement of pieces occurred in the reversible tail.
int count_repetitions();

// Coordinate text of a move code (e2e4, e7e8q); valid until the next call.
const char *move_to_text(int move);
// The move of the game's list that coordinate text names, or 0. The letters
// name the knight, bishop and rook promotions; any other makes a queen.
int text_to_move(const char *text, char knight, char bishop, char rook);

// The key of the position on the board, counted from scratch.
uint64_t compute_position_key();

// Puts every variable above back to its state at program start.
void reset_rules_state();

#ifndef NDEBUG
// Debug-only invariant check of the position, the kept masks, sums and key
// recounted.
int board_is_consistent();
// Whether make_move and unmake_move check it now: always, but only at every
// 64th call in the fuzz targets, where it would take most of the time.
int board_check_due();
#endif

// ---- Reading text ----------------------------------------------------------
// Words are runs of characters between white space (the C isspace set), up
// to the text's NUL. A number is an optional sign and decimal digits; its
// value saturates at the int range, INT_MIN .. INT_MAX, however many digits
// it has, before anything else is done with it.

// The next word after *cursor, which moves past it; false at the text's end.
bool next_word(const char **cursor, text_word *w);
// Whether the word is exactly name.
bool word_is(const text_word &w, const char *name);
// A magnitude with one more decimal digit; past the int range it stops
// growing, so that no number of digits can overflow it.
long long add_digit(long long magnitude, int digit);
// The value of a sign and a magnitude, saturated at the int range.
int saturated(bool negative, long long magnitude);
// The number at *cursor (a sign and digits, as many as follow) into *value,
// the cursor moved past it; false, and nothing moved, when no digit comes.
bool read_number(const char **cursor, int *value);
// The word as a number, all of it: false when it is not one. The word must
// end at white space or the text's end, as next_word's words do.
bool word_number(const text_word &w, int *value);

// ---- Game API --------------------------------------------------------------
// What a front end does with a game. The game keeps its own list of the
// position's moves, in generation order, made anew at every change of the
// position: typed moves are matched and the end of the game is judged
// against it.

// The starting position / the benchmark's position, with an empty history.
void new_game();
void setup_bench_position();
// A position in FEN (four or six fields). Returns 0 when it is set up;
// otherwise a message saying what is wrong, and the position is unchanged.
const char *setup_fen_position(const char *fen);
// Reads FEN into *setup without judging the position: 0, or a message.
const char *parse_fen(const char *fen, position_setup *setup);

// Plays a move at the root: 1, or 0 when it is illegal or the history has no
// room for it and the probe after it (nothing changed then).
int play_move(int move);
// Takes back the last move: 1, or 0 when there is none.
int take_back_move();
// The colour to move becomes `color`, without a move; the history restarts.
void hand_move_to(int color);
// Whether the game has ended, and how.
game_state current_game_state();
// The legal moves of the position, in generation order, into moves (room
// for MAX_GENERATED_MOVES); returns how many.
int legal_moves(int *moves);
// Keeps a copy of the game / puts the copied game back.
void save_game(saved_game *game);
void restore_game(const saved_game &game);
// When the history has no room left for play_move, drops the entries no
// repetition count can read any more, those before the last capture or pawn
// move, keeping at most keep_at_most of the newest: room for long games. The
// dropped moves cannot be taken back.
void make_history_room(int keep_at_most);

// ---- Attacks on the masks ---------------------------------------------------
// What pieces attack, as masks over step_masks, for the search and the
// evaluation that look at whole lines at once.

// The squares of a ray from sq up to and including its first occupied one.
// Queen directions 0 to 3 point toward lower squares, 4 to 7 toward higher.
// An empty ray stops at the board's corner, a8 or h1, from which it has no
// squares: no branch to mispredict.
static inline uint64_t ray_until_blocked(int dir, int sq, uint64_t occupied) {
    uint64_t ray = step_masks.ray[dir][sq], blockers = ray & occupied;
    int nearest = dir < 4 ? highest_square(blockers | 1) : lowest_square(blockers | (uint64_t)1 << 63);
    return ray ^ step_masks.ray[dir][nearest];
}

// A bishop's / a rook's squares from sq (a queen's are both), ray by ray:
// what the lookups below are built from and checked against.
static inline uint64_t diagonal_attacks_on_rays(int sq, uint64_t occupied) {
    return ray_until_blocked(0, sq, occupied) | ray_until_blocked(2, sq, occupied) |
           ray_until_blocked(5, sq, occupied) | ray_until_blocked(7, sq, occupied);
}

static inline uint64_t straight_attacks_on_rays(int sq, uint64_t occupied) {
    return ray_until_blocked(1, sq, occupied) | ray_until_blocked(3, sq, occupied) |
           ray_until_blocked(4, sq, occupied) | ray_until_blocked(6, sq, occupied);
}

// The same squares in one look-up (slider_attacks.cpp): the squares that can
// block a slider on sq, multiplied by the square's number, give in their top
// bits a slot of the square's table that holds the attacks.
struct slider_lookup {
    uint64_t mask;  // the squares that can block: the rays without their last squares
    uint64_t magic;
    const uint64_t *attacks;
    int shift;  // 64 minus the number of squares in mask
};
extern slider_lookup diagonal_lookup[64], straight_lookup[64];

static inline uint64_t diagonal_attacks(int sq, uint64_t occupied) {
    const slider_lookup &lookup = diagonal_lookup[sq];
    return lookup.attacks[((occupied & lookup.mask) * lookup.magic) >> lookup.shift];
}

static inline uint64_t straight_attacks(int sq, uint64_t occupied) {
    const slider_lookup &lookup = straight_lookup[sq];
    return lookup.attacks[((occupied & lookup.mask) * lookup.magic) >> lookup.shift];
}

// The squares a colour's pawns capture on: White's toward row 0, each off
// the file it would wrap from.
static inline uint64_t pawn_attack_squares(int color, uint64_t pawns) {
    const uint64_t file_a = 0x0101010101010101ULL, file_h = file_a << 7;
    if (color == WHITE) return ((pawns & ~file_a) >> 9) | ((pawns & ~file_h) >> 7);
    return ((pawns & ~file_a) << 7) | ((pawns & ~file_h) << 9);
}
