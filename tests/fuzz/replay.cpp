// Replays fuzz inputs through the fuzz targets' harness without libFuzzer, so
// that the ordinary test suite (the sanitizer build above all) reruns every
// corpus file and every input that once crashed.
// Usage: fuzz_replay console|xboard|uci FILE_OR_DIRECTORY...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace fs = std::filesystem;

int main(int argc, char **argv) {
    const char *const names[] = {"console", "xboard", "uci"};
    const front_end fronts[] = {front_end::console, front_end::xboard, front_end::uci};
    int chosen = -1;
    for (int i = 0; i < 3; ++i)
        if (argc >= 3 && strcmp(argv[1], names[i]) == 0) chosen = i;
    if (chosen < 0) {
        fprintf(stderr, "usage: %s console|xboard|uci FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    front_end which = fronts[chosen];

    // Directories in sorted order, so that a failure names the same file each time.
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        fs::path path = argv[i];
        if (fs::is_directory(path)) {
            std::vector<fs::path> files;
            for (const auto &entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(path)) {
            inputs.push_back(path);
        } else {
            fprintf(stderr, "no such file or directory: %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 2;
    }

    discard_output();
    for (const fs::path &path : inputs) {
        std::ifstream file(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        fprintf(stderr, "replaying %s\n", path.c_str());
        run_program_on(which, reinterpret_cast<const uint8_t *>(data.data()), data.size());
    }
    fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
