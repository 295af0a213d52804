// Xboard mode: the protocol loop that a chess GUI drives line by line.
#include <cctype>
#include <csignal>
#include <cstring>

#include "../rules/rules.h"
#include "../search/search.h"
#include "frontend.h"

static int engine_side;  // xboard mode's own: the colour the engine plays
static int post_mode;    // output mode of the engine's searches: 0 or 2

// After any change of position: fresh ply-0 list for matching and results.
static void regenerate() {
    search_ply = 0;
    generate_moves();
}

// Searches and plays the engine's move; with none, the engine stops playing.
static void engine_move() {
    find_best_move(post_mode);
    int move = pv_table[0][0];
    if (move == 0) {
        engine_side = EMPTY;
        return;
    }
    printf("move %s\n", move_to_text(move));
    fflush(stdout);
    make_move(move);
    regenerate();
    announce_result();
    fflush(stdout);
}

// "white"/"black": that side moves, the engine plays the other. The history
// restarts; the en-passant square is cleared, since it would belong to the
// wrong side now.
static void set_side_to_move(int color) {
    side_to_move = color;
    other_side = color ^ 1;
    en_passant_square = -1;
    search_ply = 0;
    game_ply = 0;
    generate_moves();
    engine_side = color ^ 1;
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
        setup_initial_position();
        generate_moves();
        engine_side = BLACK;
    } else if (strcmp(word, "quit") == 0) {
        // handled by the loop
    } else if (strcmp(word, "force") == 0) {
        engine_side = EMPTY;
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
        engine_side = side_to_move;
    } else if (strcmp(word, "hint") == 0) {
        find_best_move(0);
        if (pv_table[0][0] != 0) {
            printf("Hint: %s\n", move_to_text(pv_table[0][0]));
            fflush(stdout);
        }
    } else if (strcmp(word, "undo") == 0) {
        if (game_ply > 0) {
            unmake_move();
            regenerate();
        }
    } else if (strcmp(word, "remove") == 0) {
        if (game_ply > 1) {
            unmake_move();
            unmake_move();
            regenerate();
        }
    } else if (strcmp(word, "post") == 0) {
        post_mode = 2;
    } else if (strcmp(word, "nopost") == 0) {
        post_mode = 0;
    } else if (match_user_move(line, 'n', 'b', 'r')) {
        // The move text starts at the line's first character.
        regenerate();
        announce_result();
        fflush(stdout);
    } else {
        write_error(word);
    }
}

void xboard_mode() {
    // A GUI interrupts its engine before each move; that must not stop us.
    signal(SIGINT, SIG_IGN);
    printf("\n");
    setup_initial_position();
    generate_moves();
    engine_side = EMPTY;
    post_mode = 0;

    char line[TOKEN_LENGTH + 1];
    char word[TOKEN_LENGTH + 1];
    for (;;) {
        if (engine_side == side_to_move) {
            engine_move();
            continue;
        }
        if (!read_line(line)) return;
        // The first word: skip leading white space, stop at the next.
        const char *p = line;
        while (*p != '\0' && isspace((unsigned char)*p)) ++p;
        size_t length = 0;
        while (p[length] != '\0' && !isspace((unsigned char)p[length])) ++length;
        if (length == 0) continue;  // blank line
        memcpy(word, p, length);
        word[length] = '\0';
        if (strcmp(word, "quit") == 0) return;
        run_line(line, word);
    }
}
