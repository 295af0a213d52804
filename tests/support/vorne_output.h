// What vorne writes: its fixed lines (banner, prompt, errors, results) and
// the whole program run in this process on an input, from a fresh state, to
// compare its output byte for byte.
#pragma once

#include <climits>
#include <string>

inline const std::string BANNER =
    "\nVORNE - programa de xadrez \nversao 1.0 \nAviso: sem garantia de qualquer tipo.\n\n"
    "Ajuda: digite \"ajuda\" para ver os comandos.\n\n";
inline const std::string PROMPT = "VORNE> ";
// What the console writes for "xboard" before xboard mode reads its first line.
inline const std::string XBOARD_ENTRY = BANNER + PROMPT + "\n";
inline const std::string ILLEGAL = "movimento ilegal.\n";
inline const std::string BYE = "Share and enjoy!\n";

// The result lines of the console and xboard mode.
inline const std::string WHITE_MATED = "0-1 {Pretas dao Mate}\n";
inline const std::string BLACK_MATED = "1-0 {Brancas dao Mate}\n";
inline const std::string STALEMATE = "1/2-1/2 {empatam}\n";
// Latin-1: 0xE7 is c-cedilla, 0xE3 is a-tilde.
inline const std::string REPETITION = "1/2-1/2 {emprate por repeti\xE7\xE3o}\n";
inline const std::string FIFTY_MOVES = "1/2-1/2 {empate - regra dos 50 lances}\n";

// Xboard mode's answer to a line it cannot use, which starts with word.
std::string xboard_error(const std::string &word);

// Runs the whole program from a fresh state on input and returns everything
// it wrote to standard output. The caps bound searches where a test needs it.
std::string run_program(const std::string &input, int depth_cap = INT_MAX, int time_cap_ms = INT_MAX);

// What the console writes after its banner (which must come first).
std::string console_output(const std::string &input);

// What xboard mode writes after its entry, for the lines that follow "xboard".
std::string xboard_output(const std::string &lines, int depth_cap = INT_MAX, int time_cap_ms = INT_MAX);

// What announce_result writes for the game as it stands.
std::string announce();

// "move e2e4\n": the engine's reply, a move in coordinate text.
bool is_engine_move_line(const std::string &line);

// text, times times over.
std::string repeat(const std::string &text, int times);
