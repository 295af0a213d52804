// Xboard mode: the protocol loop that a chess GUI drives line by line.
#include <csignal>
#include <cstring>

#include "../rules/rules.h"
#include "console.h"
#include "console_internal.h"

// Searches and plays the engine's move; with none, the engine stops playing.
static void engine_move() {
    int move = play_engine_move(xboard_post_mode ? report_xboard_line : nullptr);
    if (move == 0) {
        xboard_engine_side = EMPTY;
        return;
    }
    printf("move %s\n", move_to_text(move));
    fflush(stdout);
    announce_result();
    fflush(stdout);
}

// "white"/"black": that side moves, the engine plays the other.
static void set_side_to_move(int color) {
    hand_move_to(color);
    xboard_engine_side = color ^ 1;
}

static void write_error(const char *word) {
    printf("Erro (comando desconhecido): %s\n", word);
    fflush(stdout);
}

// Runs one line whose first word is `word`.
static void run_line(const char *line, const char *word) {
    int n;
    if (strcmp(word, "xboard") == 0) {
    } else if (strcmp(word, "new") == 0) {
        new_game();
        xboard_engine_side = BLACK;
    } else if (strcmp(word, "quit") == 0) {
        // handled by the loop
    } else if (strcmp(word, "force") == 0) {
        xboard_engine_side = EMPTY;
    } else if (strcmp(word, "white") == 0) {
        set_side_to_move(WHITE);
    } else if (strcmp(word, "black") == 0) {
        set_side_to_move(BLACK);
    } else if (strcmp(word, "st") == 0) {
        if (parse_command_int(line, "st", &n)) set_time_per_move(n);
    } else if (strcmp(word, "sd") == 0) {
        if (parse_command_int(line, "sd", &n)) set_search_depth(n);
    } else if (strcmp(word, "time") == 0) {
        if (parse_command_int(line, "time", &n)) set_clock_time(n);
    } else if (strcmp(word, "otim") == 0) {
    } else if (strcmp(word, "go") == 0) {
        xboard_engine_side = side_to_move;
    } else if (strcmp(word, "hint") == 0) {
        int move = find_best_move(current_limits(), nullptr).move;
        if (move != 0) {
            printf("Hint: %s\n", move_to_text(move));
            fflush(stdout);
        }
    } else if (strcmp(word, "undo") == 0) {
        take_back_move();
    } else if (strcmp(word, "remove") == 0) {
        if (game_ply > 1) {
            take_back_move();
            take_back_move();
        }
    } else if (strcmp(word, "post") == 0) {
        xboard_post_mode = 1;
    } else if (strcmp(word, "nopost") == 0) {
        xboard_post_mode = 0;
    } else {
        // A move: its text starts at the line's first character.
        int move = text_to_move(line, 'n', 'b', 'r');
        if (move == 0 || !play_move(move)) {
            write_error(word);
            return;
        }
        announce_result();
        fflush(stdout);
    }
}

void xboard_mode() {
    // A GUI interrupts its engine before each move; that must not stop us.
    signal(SIGINT, SIG_IGN);
    printf("\n");
    new_game();
    xboard_engine_side = EMPTY;
    xboard_post_mode = 0;

    char line[TOKEN_LENGTH + 1];
    char word[TOKEN_LENGTH + 1];
    for (;;) {
        if (xboard_engine_side == side_to_move) {
            engine_move();
            continue;
        }
        if (!read_line(line)) return;
        const char *cursor = line;
        text_word first;
        if (!next_word(&cursor, &first)) continue;  // blank line
        memcpy(word, first.text, first.length);
        word[first.length] = '\0';
        if (strcmp(word, "quit") == 0) return;
        run_line(line, word);
    }
}
