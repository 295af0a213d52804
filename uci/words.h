// Shared by the UCI front end's own files only: moves and quotes in the
// words of a command line (the words themselves are read as everywhere
// else, with next_word from the rules).
#pragma once

#include <cstddef>

#include "../rules/rules.h"

// The move of the game's list the word names as UCI writes moves: four
// characters, and a fifth, the piece (n, b, r or q), for a promotion and only
// for one; 0 for none. A promotion without its letter is none: guessing the
// piece could put another on the board than the GUI shows. The move may still
// leave the king in check.
int word_move(const text_word &w);
// How many bytes of a text of this length a message quotes: at most most.
inline int quoted_length(size_t length, int most) { return length < (size_t)most ? (int)length : most; }
