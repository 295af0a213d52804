// VORNE: a small chess engine for the console and xboard GUIs.
#include "console.h"

// The command line is ignored; everything is set by commands.
int main() { return run_console(); }
