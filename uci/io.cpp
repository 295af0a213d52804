// Lines in and out: whole output lines under one lock, the log, and the
// reading of a line however long.
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "uci_internal.h"

// Output comes from the reader thread ("readyok") and from the search's
// thread; a line is written whole, and the log takes it in the same order.
static std::mutex output_lock;

void uci_write(const char *format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Output is printable ASCII: any other byte can only come from quoted
    // input, and a control byte could steer the GUI's or a terminal's display.
    for (char *c = text; *c != '\0'; ++c)
        if ((unsigned char)*c < 0x20 || (unsigned char)*c > 0x7e) *c = '?';
    {
        std::lock_guard<std::mutex> hold(output_lock);
        fputs(text, stdout);
        fputc('\n', stdout);
        fflush(stdout);
        if (log_file) {
            fprintf(log_file, ">> %s\n", text);
            fflush(log_file);
        }
    }
    if (line_written_hook) line_written_hook(text);
}

void log_input(const char *line) {
    std::lock_guard<std::mutex> hold(output_lock);
    if (log_file) {
        fprintf(log_file, "<< %s\n", line);
        fflush(log_file);
    }
}

int open_log() {
    std::lock_guard<std::mutex> hold(output_lock);
    if (log_file) fclose(log_file);
    log_file = nullptr;
    if (log_path[0] == '\0') return 1;
    if (!log_file_allowed) return 0;
    log_file = fopen(log_path, "a");
    return log_file != nullptr;
}

void refuse_long_line() { uci_write("info string a line of more than %d bytes was ignored", UCI_LINE_SIZE - 1); }

int read_uci_line(FILE *in, char *line, size_t size, int *too_long) {
    size_t length = 0;
    int c, cut = 0, any = 0;
    *too_long = 0;
    while ((c = getc(in)) != EOF) {
        any = 1;
        if (c == '\n') break;
        if (c == '\0') cut = 1;  // a NUL ends the line's text
        if (cut) continue;
        if (length + 1 < size)
            line[length++] = (char)c;
        else
            *too_long = 1;
    }
    line[length] = '\0';
    return any;
}
