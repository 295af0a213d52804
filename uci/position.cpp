// "position startpos|fen FEN [moves ...]": the game the next go searches.
// The command applies whole or not at all: a bad FEN or move is reported and
// the game stays as it was.
#include <cstring>

#include "uci_internal.h"

// Plays the move list from the cursor on; false (with a message) at the first
// move that is not legal.
static bool play_move_list(const char *cursor) {
    text_word w;
    for (int number = 1; next_word(&cursor, &w); ++number) {
        int move = word_move(w);
        // A game longer than the history keeps only what the repetition count reads.
        if (move != 0) make_history_room(LONG_GAME_HISTORY);
        if (move == 0 || !play_move(move)) {
            uci_write("info string position: move %d, '%.*s', is not legal there; position unchanged", number,
                      quoted_length(w.length, 40), w.text);
            return false;
        }
    }
    return true;
}

void uci_position(const char *cursor) {
    text_word w;
    if (!next_word(&cursor, &w) || (!word_is(w, "startpos") && !word_is(w, "fen"))) {
        uci_write("info string position needs startpos or fen; position unchanged");
        return;
    }
    saved_game previous_game;  // to go back to
    save_game(&previous_game);
    if (word_is(w, "startpos")) {
        new_game();
    } else {
        // The FEN is every word up to "moves".
        char fen[256];
        size_t length = 0;
        const char *after = cursor;
        while (next_word(&after, &w) && !word_is(w, "moves")) {
            if (length + w.length + 1 >= sizeof fen) {
                uci_write("info string position: the FEN is too long; position unchanged");
                return;
            }
            if (length) fen[length++] = ' ';
            memcpy(fen + length, w.text, w.length);
            length += w.length;
            cursor = after;
        }
        fen[length] = '\0';
        const char *error = setup_fen_position(fen);
        if (error) {
            uci_write("info string position: %s; position unchanged", error);
            return;
        }
    }
    const char *after = cursor;
    if (!next_word(&after, &w)) return;
    if (!word_is(w, "moves")) {
        uci_write("info string position: '%.*s' where moves or the end should be; position unchanged",
                  quoted_length(w.length, 40), w.text);
        restore_game(previous_game);
        return;
    }
    if (!play_move_list(after)) restore_game(previous_game);
}
