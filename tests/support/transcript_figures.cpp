/*
 * Scans the bench.out transcript and converts what follows the first "Nodes: " to a number.
 */
#include "transcript_figures.h"

#include <fstream>
#include <string>

long long bench_node_count() {
    std::ifstream transcript(TRANSCRIPT_DIR "/bench.out");
    std::string line;
    while (std::getline(transcript, line))
        if (line.compare(0, 7, "Nodes: ") == 0) return std::stoll(line.substr(7));
    return -1;
}
