// The words of a command line: runs of characters between white space.
#include "words.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "../rules/rules.h"

bool next_word(const char **cursor, word *w) {
    const char *p = *cursor;
    while (*p != '\0' && isspace((unsigned char)*p)) ++p;
    if (*p == '\0') {
        *cursor = p;
        return false;
    }
    // The word points into the caller's line rather than copying it, so it is good only while that
    // line stays unchanged.
    w->text = p;
    while (*p != '\0' && !isspace((unsigned char)*p)) ++p;
    w->length = (size_t)(p - w->text);
    *cursor = p;
    return true;
}

bool word_is(const word &w, const char *text) {
    // Equal lengths are checked first, so "go" does not match "got".
    return strlen(text) == w.length && strncmp(w.text, text, w.length) == 0;
}

bool word_number(const word &w, long long *value) {
    size_t i = 0;
    bool negative = false;
    if (w.length > 0 && (w.text[0] == '+' || w.text[0] == '-')) negative = w.text[i++] == '-';
    // Nothing is left after the sign: an empty word or a lone "-" is no number.
    if (i == w.length) return false;
    long long magnitude = 0;
    for (; i < w.length; ++i) {
        if (!isdigit((unsigned char)w.text[i])) return false;
        // Growth stops past INT_MAX, so magnitude peaks at 21474836479 and cannot overflow, while
        // the loop still checks the remaining characters.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (w.text[i] - '0');
    }
    if (magnitude > INT_MAX) magnitude = negative ? (long long)INT_MAX + 1 : INT_MAX;
    *value = negative ? -magnitude : magnitude;
    return true;
}

int word_move(const word &w) {
    if (w.length != 4 && w.length != 5) return 0;
    char text[6] = {0};
    memcpy(text, w.text, w.length);
    int move = text_to_move(text, 'n', 'b', 'r');
    if (move == 0) return 0;
    bool promotion = (move_bits(move) & MF_PROMOTION) != 0;
    if (promotion != (w.length == 5)) return 0;
    // strchr would also find the terminating NUL, but the length check above ensures a fifth
    // character here.
    if (promotion && strchr("nbrq", text[4]) == nullptr) return 0;
    return move;
}
