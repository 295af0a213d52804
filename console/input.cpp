// Reading tokens, integers and lines from the input stream. The numbers
// follow the rules' one saturation rule (add_digit, saturated); the stream
// is read the way the console's and xboard's commands have always read it.
#include <cctype>
#include <cstring>

#include "../rules/rules.h"
#include "console.h"

static int is_blank(int c) { return c != EOF && isspace(c); }
static int is_digit(int c) { return c >= '0' && c <= '9'; }

int read_token(char text[TOKEN_LENGTH + 1]) {
    int c;
    do c = getc(input_stream); while (is_blank(c));
    if (c == EOF) return 0;
    int length = 0;
    for (;;) {
        text[length++] = (char)c;
        if (length == TOKEN_LENGTH) break;  // the rest is the next token
        c = getc(input_stream);
        if (c == EOF) break;
        if (isspace(c)) {
            ungetc(c, input_stream);  // white space is left for the next read
            break;
        }
    }
    text[length] = '\0';  // a NUL inside cuts the text there
    return 1;
}

int read_int(int *value) {
    int c;
    do c = getc(input_stream); while (is_blank(c));
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = getc(input_stream);  // a lone sign is consumed, as scanf does
    }
    if (!is_digit(c)) {
        if (c != EOF) ungetc(c, input_stream);
        return 0;
    }
    long long magnitude = 0;
    while (is_digit(c)) {
        magnitude = add_digit(magnitude, c - '0');
        c = getc(input_stream);
    }
    if (c != EOF) ungetc(c, input_stream);
    *value = saturated(negative, magnitude);
    return 1;
}

int read_line(char text[TOKEN_LENGTH + 1]) {
    int length = 0;
    while (length < TOKEN_LENGTH) {
        int c = getc(input_stream);
        if (c == EOF) break;
        text[length++] = (char)c;
        if (c == '\n') break;
    }
    text[length] = '\0';
    return length > 0;
}

int parse_command_int(const char *line, const char *word, int *value) {
    size_t word_length = strlen(word);
    if (strncmp(line, word, word_length) != 0) return 0;
    const char *p = line + word_length;
    while (*p != '\0' && isspace((unsigned char)*p)) ++p;
    return read_number(&p, value);
}
