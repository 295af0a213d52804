// Shared by the console's and xboard mode's own files only.
#pragma once

// Each mode's colour for the engine (EMPTY: it plays neither side), and
// whether xboard mode posts its thinking.
extern int console_engine_side;
extern int xboard_engine_side;
extern int xboard_post_mode;

// Console play: the engine's move, the limit commands, take-back, typed moves.
void engine_turn();
void command_st();
void command_sd();
void command_volta();
void typed_move(const char *token);
