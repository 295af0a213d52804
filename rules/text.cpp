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
    size_t i = 0;
    bool negative = false;
    if (w.length > 0 && (w.text[0] == '+' || w.text[0] == '-')) negative = w.text[i++] == '-';
    if (i == w.length) return false;
    long long magnitude = 0;
    for (; i < w.length; ++i) {
        if (!isdigit((unsigned char)w.text[i])) return false;
        magnitude = add_digit(magnitude, w.text[i] - '0');
    }
    *value = saturated(negative, magnitude);
    return true;
}
