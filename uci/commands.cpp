// The UCI commands: one line in, its answer out.
#include <cctype>
#include <climits>
#include <cstring>

#include "uci_internal.h"

// Whether the words from start on spell name, ignoring case and with any
// white space between them: UCI option names are not case sensitive.
static bool names_equal(const char *start, size_t length, const char *name) {
    // Two positions walk the typed text and the name together; start need not end in a terminator,
    // so length alone bounds it, while name ends at its '\0'.
    size_t i = 0, j = 0;
    while (i < length && name[j] != '\0') {
        // A whole run of white space counts as one space of name, so "Move   Overhead" equals
        // "Move Overhead". White space where name has none falls to the comparison below and
        // fails.
        if (isspace((unsigned char)start[i]) && name[j] == ' ') {
            while (i < length && isspace((unsigned char)start[i])) ++i;
            ++j;
        } else if (tolower((unsigned char)start[i]) == tolower((unsigned char)name[j])) {
            ++i;
            ++j;
        } else {
            return false;
        }
    }
    // Both must be used up: "Has" and "Hash 1" both differ from "Hash". Trailing white space also
    // makes them differ, so callers trim it first.
    return i == length && name[j] == '\0';
}

// The ranges written here come from the same constants that uci_setoption checks against; change
// both together. The options have to stand before uciok, which ends the list.
static void uci_identify() {
    uci_write("id name VORNE 1.0");
    uci_write("id author the VORNE team");
    uci_write("option name Move Overhead type spin default %d min 0 max %d", DEFAULT_MOVE_OVERHEAD_MS,
              MAX_MOVE_OVERHEAD_MS);
    uci_write("option name Log File type string default <empty>");
    uci_write("option name Search type combo default Strong var Strong var Classic");
    uci_write("option name Hash type spin default %d min 1 max %d", DEFAULT_HASH_MB, MAX_HASH_MB);
    uci_write("option name Clear Hash type button");
    uci_write("option name MultiPV type spin default 1 min 1 max %d", MAX_MULTI_PV);
    uci_write("option name UCI_LimitStrength type check default false");
    uci_write("option name UCI_Elo type spin default %d min %d max %d", DEFAULT_LEVEL_ELO, MIN_LEVEL_ELO,
              MAX_LEVEL_ELO);
    uci_write("option name Seed type spin default 0 min 0 max %d", INT_MAX);
    uci_write("option name Ponder type check default false");
    uci_write("option name UCI_ShowWDL type check default false");
    uci_write("uciok");
}

// A spin option's value: a number from low to high into *out, or false.
static bool spin_value(const char *value, size_t length, int low, int high, int *out) {
    // A missing value (null) gives false. After false, *out may still hold a number outside the
    // range, so callers read into a local and copy it to the setting only on true.
    text_word number{value ? value : "", length};
    return value && word_number(number, out) && *out >= low && *out <= high;
}

// A check option's value, true or false in any case: 1 / 0, or -1 for none.
static int check_value(const char *value, size_t length) {
    if (value && names_equal(value, length, "true")) return 1;
    if (value && names_equal(value, length, "false")) return 0;
    return -1;
}

// "setoption name NAME [value VALUE]": the name runs up to "value", the value
// to the end of the line.
static void uci_setoption(const char *cursor) {
    // The last next_word of the test leaves w on the first word of the name, so a bare "setoption
    // name" is refused here. That first word belongs to the name whatever it is, even "value".
    text_word w;
    if (!next_word(&cursor, &w) || !word_is(w, "name") || !next_word(&cursor, &w)) {
        uci_write("info string setoption needs: name NAME [value VALUE]");
        return;
    }
    // The name is a stretch of the command line itself, not a copy; name_end moves forward as
    // further words turn out to belong to it.
    const char *name = w.text, *name_end = w.text + w.length;
    const char *value = nullptr;
    for (const char *after = cursor; next_word(&after, &w);) {
        if (word_is(w, "value")) {
            // Stopping at the first "value" keeps later words, inner spaces and even another
            // "value" in the option's value. With nothing after the word, value is an empty text,
            // not null.
            value = after;
            while (*value != '\0' && isspace((unsigned char)*value)) ++value;
            break;
        }
        // Ending at the last word read, not at the cursor, keeps trailing white space out of the
        // name.
        name_end = w.text + w.length;
    }
    size_t name_length = (size_t)(name_end - name);
    size_t value_length = value ? strlen(value) : 0;
    while (value_length > 0 && isspace((unsigned char)value[value_length - 1])) --value_length;

    if (names_equal(name, name_length, "Move Overhead")) {
        int ms;
        if (!spin_value(value, value_length, 0, MAX_MOVE_OVERHEAD_MS, &ms)) {
            uci_write("info string Move Overhead takes a number of ms from 0 to %d; unchanged",
                      MAX_MOVE_OVERHEAD_MS);
            return;
        }
        move_overhead_ms = ms;
    } else if (names_equal(name, name_length, "Search")) {
        if (value && names_equal(value, value_length, "Strong"))
            chosen_search = SEARCH_STRONG;
        else if (value && names_equal(value, value_length, "Classic"))
            chosen_search = SEARCH_CLASSIC;
        else
            uci_write("info string Search is Strong or Classic; unchanged");
    } else if (names_equal(name, name_length, "Hash")) {
        int mb;
        if (!spin_value(value, value_length, 1, MAX_HASH_MB, &mb)) {
            uci_write("info string Hash takes a number of MB from 1 to %d; unchanged", MAX_HASH_MB);
            return;
        }
        // hash_mb changes only after the resize has succeeded, so the message below can still name
        // the old size. It keeps the number asked for, not the one table_megabytes makes of it.
        if (!table_resize(uci_table, table_megabytes(mb))) {
            uci_write("info string Hash: no memory for %d MB; the table stays at %d MB", mb, hash_mb);
            return;
        }
        hash_mb = mb;
    } else if (names_equal(name, name_length, "MultiPV")) {
        int lines;
        if (!spin_value(value, value_length, 1, MAX_MULTI_PV, &lines)) {
            uci_write("info string MultiPV takes a number of lines from 1 to %d; unchanged", MAX_MULTI_PV);
            return;
        }
        // This is set on the strong search even while Classic is chosen; uci_go then tells the GUI
        // that it has no effect.
        strong_set_multi_pv(uci_strong_search, lines);
    } else if (names_equal(name, name_length, "UCI_LimitStrength")) {
        int on = check_value(value, value_length);
        if (on < 0) {
            uci_write("info string UCI_LimitStrength is true or false; unchanged");
            return;
        }
        // Both this option and UCI_Elo store their own half and hand over the pair, so a GUI may
        // send them in either order.
        limit_strength = on;
        strong_set_level(uci_strong_search, limit_strength, uci_elo);
    } else if (names_equal(name, name_length, "UCI_Elo")) {
        int elo;
        if (!spin_value(value, value_length, MIN_LEVEL_ELO, MAX_LEVEL_ELO, &elo)) {
            uci_write("info string UCI_Elo takes a rating from %d to %d; unchanged", MIN_LEVEL_ELO, MAX_LEVEL_ELO);
            return;
        }
        uci_elo = elo;
        strong_set_level(uci_strong_search, limit_strength, uci_elo);
    } else if (names_equal(name, name_length, "Seed")) {
        int seed;
        if (!spin_value(value, value_length, 0, INT_MAX, &seed)) {
            uci_write("info string Seed takes a number from 0 (a new game each time) to %d; unchanged", INT_MAX);
            return;
        }
        level_seed = seed;
        // Seeding at once lets the new seed count from the next go, without waiting for a
        // ucinewgame.
        seed_level();
    } else if (names_equal(name, name_length, "Clear Hash")) {
        // A button carries no value; one that is sent is ignored.
        table_clear(uci_table);
    } else if (names_equal(name, name_length, "Ponder") || names_equal(name, name_length, "UCI_ShowWDL")) {
        // The two check options differ only in the name reported and the variable set, so they
        // share this branch.
        bool ponder = names_equal(name, name_length, "Ponder");
        int on = check_value(value, value_length);
        if (on < 0) {
            uci_write("info string %s is true or false; unchanged", ponder ? "Ponder" : "UCI_ShowWDL");
            return;
        }
        (ponder ? ponder_offered : show_wdl) = on;
    } else if (names_equal(name, name_length, "Log File")) {
        // No value, a blank one and the literal "<empty>" all mean no path. Unlike option names,
        // "<empty>" has to match in case.
        bool empty = value_length == 0 || (value_length == 7 && strncmp(value, "<empty>", 7) == 0);
        // The test is >= because the terminator needs a byte too: the longest path accepted has
        // LOG_PATH_SIZE - 1 characters.
        if (value_length >= LOG_PATH_SIZE) {
            uci_write("info string Log File: the path is too long; unchanged");
            return;
        }
        memcpy(log_path, value ? value : "", empty ? 0 : value_length);
        log_path[empty ? 0 : value_length] = '\0';
        // open_log takes no argument, so log_path has to be filled in before the call. On failure
        // the message quotes the path first, and only then is it cleared.
        if (!open_log()) {
            uci_write("info string Log File: cannot open %s; no log", log_path);
            log_path[0] = '\0';
        }
    } else {
        // name runs on into the rest of the line, so the print needs an explicit length.
        uci_write("info string unknown option '%.*s'; nothing changed", quoted_length(name_length, 60), name);
    }
}

// Returns 0 for quit alone and 1 for everything else, bad commands included, so that a mistake by
// the GUI does not end the session. A command is carried out within the call, uci_go's search too.
int uci_command(const char *line) {
    const char *cursor = line;
    text_word w;
    if (!next_word(&cursor, &w)) return 1;  // an empty line
    if (word_is(w, "uci")) {
        uci_identify();
    } else if (word_is(w, "isready")) {
        uci_write("readyok");
    } else if (word_is(w, "setoption")) {
        uci_setoption(cursor);
    } else if (word_is(w, "ucinewgame")) {
        // The strong search starts afresh whichever search is chosen, since Search may be switched
        // before the next go. The options set so far are not touched here.
        new_game();
        strong_new_game(uci_strong_search);
        seed_level();
    } else if (word_is(w, "debug")) {
        text_word state;
        // Any other word, or none, leaves uci_debug as it was. When on, uci_go also writes the
        // limits it has planned.
        if (next_word(&cursor, &state) && (word_is(state, "on") || word_is(state, "off")))
            uci_debug = word_is(state, "on");
        else
            uci_write("info string debug takes on or off");
    } else if (word_is(w, "position")) {
        uci_position(cursor);
    } else if (word_is(w, "go")) {
        uci_go(cursor);
    } else if (word_is(w, "stop") || word_is(w, "ponderhit")) {
        // No search runs while commands are run here: nothing to stop.
    } else if (word_is(w, "quit")) {
        return 0;
    } else if (word_is(w, "bench")) {
        run_uci_bench();
    } else {
        // The whole line is dropped, not just its first word: "please go" starts no search.
        uci_write("info string unknown command '%.*s'", quoted_length(w.length, 60), w.text);
    }
    return 1;
}

// Runs until the input ends or uci_command returns 0 for quit.
void run_uci_stream(FILE *in) {
    int too_long;
    while (read_uci_line(in, stream_line, sizeof stream_line, &too_long)) {
        // Logging comes before the length check, so that refused lines leave a trace in the log as
        // well.
        log_input(stream_line);
        // An overlong line is not run even in part: a position command cut short could set up a
        // different position from the one the GUI meant.
        if (too_long) {
            refuse_long_line();
            continue;
        }
        if (!uci_command(stream_line)) return;
    }
}
