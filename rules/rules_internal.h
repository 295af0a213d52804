// Shared between the rules' own files only.
#pragma once

#include "rules.h"

// The game's list: the pseudo-legal moves of the position on the board, in
// generation order, made anew by every change of the game (game.cpp).
extern gen_entry game_list[MAX_GENERATED_MOVES];
extern int game_list_count;

// Makes the game's list for the position on the board.
void refresh_game_list();
