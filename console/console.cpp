// Program start, the Portuguese console loop and its help text.
#include <cstring>

#include "../rules/rules.h"
#include "console_internal.h"
#include "console.h"

// Sets up a new game, then alternates between engine turns and typed commands until a command or
// the end of input stops it. The two halves meet in console_engine_side: commands set it to a
// colour or to EMPTY, and the loop compares it with side_to_move before each prompt. run_command's
// return value decides whether the loop goes on.
static const char *const banner_lines[] = {
    "\n",
    "VORNE - programa de xadrez \n",
    "versao 1.0 \n",
    "Aviso: sem garantia de qualquer tipo.\n",
    "\n",
    "Ajuda: digite \"ajuda\" para ver os comandos.\n",
    "\n",
};

static const char *const help_lines[] = {
    "on - computador joga\n",
    "off - para o jogo - computador\n",
    "st n - procura n segundo por lance\n",
    "sd n - procura n ply por lance\n",
    "volta - retroage um movimento\n",
    "novo - inicia uma nova partida\n",
    "bench - run the built-in benchmark\n",
    "sai - sai\n",
    "xboard - modo xboard \n",
    "entre com as coordenadas do movimento, Ex., e2e4, e7e8Q\n",
};

// Runs one console command; returns 0 when the program is to end.
static int run_command(const char *token) {
    if (strcmp(token, "on") == 0) {
        // The engine takes the side to move, so the loop's next pass searches instead of
        // prompting.
        console_engine_side = side_to_move;
    } else if (strcmp(token, "off") == 0) {
        console_engine_side = EMPTY;
    } else if (strcmp(token, "st") == 0) {
        // The number is still unread in the input stream; command_st takes it from there, even
        // from the next line.
        command_st();
    } else if (strcmp(token, "sd") == 0) {
        command_sd();
    } else if (strcmp(token, "volta") == 0) {
        command_volta();
    } else if (strcmp(token, "novo") == 0) {
        console_engine_side = EMPTY;
        new_game();
    } else if (strcmp(token, "d") == 0) {
        show_board();
    } else if (strcmp(token, "bench") == 0) {
        console_engine_side = EMPTY;
        run_benchmark();
    } else if (strcmp(token, "sai") == 0) {
        printf("Share and enjoy!\n");
        return 0;
    } else if (strcmp(token, "xboard") == 0) {
        xboard_mode();
        return 0;  // the console does not resume
    } else if (strcmp(token, "ajuda") == 0) {
        for (const char *line : help_lines) printf("%s", line);
    } else {
        // Unknown words land here too and are answered as illegal moves.
        typed_move(token);
    }
    return 1;
}

static void console_loop() {
    char token[TOKEN_LENGTH + 1];
    for (;;) {
        if (console_engine_side == side_to_move) {
            // When no move is found this sets console_engine_side to EMPTY, which keeps the loop
            // from searching again forever.
            engine_turn();
            continue;
        }
        printf("VORNE> ");
        fflush(stdout);  // the prompt must show before we wait for input
        if (!read_token(token)) return;
        if (!run_command(token)) return;
    }
}

int run_console() {
    for (const char *line : banner_lines) printf("%s", line);
    new_game();
    // The variable's initial zero is a colour's number, so without this the engine could move
    // before the first prompt.
    console_engine_side = EMPTY;
    time_budget_ms = NO_TIME_LIMIT_MS;
    depth_limit = DEFAULT_DEPTH_LIMIT;
    console_loop();
    return 0;
}
