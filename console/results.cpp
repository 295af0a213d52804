// The result lines of both front ends.
#include "../rules/rules.h"
#include "console.h"

// The line is not flushed here: xboard mode flushes after it.
void announce_result() {
    switch (current_game_state()) {
    case GAME_PLAYING: break;
    case GAME_WHITE_MATES: printf("1-0 {Brancas dao Mate}\n"); break;
    case GAME_BLACK_MATES: printf("0-1 {Pretas dao Mate}\n"); break;
    case GAME_STALEMATE: printf("1/2-1/2 {empatam}\n"); break;
    // "repetição" in Latin-1: \xe7 is c-cedilla, \xe3 is a-tilde.
    case GAME_REPETITION: printf("1/2-1/2 {emprate por repeti\xe7\xe3o}\n"); break;
    case GAME_FIFTY_MOVES: printf("1/2-1/2 {empate - regra dos 50 lances}\n"); break;
    }
}
