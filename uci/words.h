// Shared by the UCI front end's own files only: the words of a command line.
#pragma once

#include <cstddef>

// A word of a line: where it starts and how long it is (not terminated).
struct word {
    const char *text;
    size_t length;
};

// The next word after *cursor, which moves past it; false at the line's end.
bool next_word(const char **cursor, word *w);
// Whether the word is exactly text.
bool word_is(const word &w, const char *text);
// The word as a number, saturated at the int range: false when it is not
// an optional sign and digits.
bool word_number(const word &w, long long *value);
// The move of ply 0's list the word names as UCI writes moves: four
// characters, and a fifth, the piece (n, b, r or q), for a promotion and only
// for one; 0 for none. A promotion without its letter is none: guessing the
// piece could put another on the board than the GUI shows. The move may still
// leave the king in check.
int word_move(const word &w);
// How many bytes of a text of this length a message quotes: at most most.
inline int quoted_length(size_t length, int most) { return length < (size_t)most ? (int)length : most; }
