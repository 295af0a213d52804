// Shared by the console's own files only: its play commands.
#pragma once

// Console play: the engine's move, the limit commands, take-back, typed moves.
void engine_turn();
void command_st();
void command_sd();
void command_volta();
void typed_move(const char *token);
