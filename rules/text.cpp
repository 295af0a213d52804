// Reading text: words between white space, and numbers whose value
// saturates at the int range. Every reader of the programs takes its words
// and numbers from here: the FEN loader, the console, xboard mode and UCI.
#include <cctype>
#include <climits>
#include <cstring>

#include "rules.h"

bool next_word(const char **cursor, text_word *w) {
    const char *p = *cursor;
    while (*p != '\0' && isspace((unsigned char)*p)) ++p;
    if (*p == '\0') {
        *cursor = p;
        return false;
    }
    w->text = p;
    while (*p != '\0' && !isspace((unsigned char)*p)) ++p;
    w->length = (size_t)(p - w->text);
    *cursor = p;
    return true;
}

bool word_is(const text_word &w, const char *name) {
    return strlen(name) == w.length && strncmp(w.text, name, w.length) == 0;
}

long long add_digit(long long magnitude, int digit) {
    return magnitude <= INT_MAX ? magnitude * 10 + digit : magnitude;
}

int saturated(bool negative, long long magnitude) {
    if (negative) return magnitude > (long long)INT_MAX + 1 ? INT_MIN : (int)-magnitude;
    return magnitude > INT_MAX ? INT_MAX : (int)magnitude;
}

bool read_number(const char **cursor, int *value) {
    const char *p = *cursor;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isdigit((unsigned char)*p)) return false;
    long long magnitude = 0;
    for (; isdigit((unsigned char)*p); ++p) magnitude = add_digit(magnitude, *p - '0');
    *value = saturated(negative, magnitude);
    *cursor = p;
    return true;
}

bool word_number(const text_word &w, int *value) {
    // A word ends at white space or the text's end, so the number read from
    // its start stops there at the latest: all of it is a number when the
    // reading reached its end.
    const char *end = w.text;
    int number;
    if (!read_number(&end, &number) || end != w.text + w.length) return false;
    *value = number;
    return true;
}
