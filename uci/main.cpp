// vorne-uci: VORNE for chess GUIs that speak UCI.
#include <cstring>

#include "uci.h"

// "vorne-uci bench" runs the benchmark and ends, as engine testers expect;
// any other command line is ignored.
int main(int argc, char **argv) {
    new_game();
    if (argc > 1 && strcmp(argv[1], "bench") == 0) {
        run_uci_bench();
        return 0;
    }
    return run_uci_program();
}
