// libFuzzer target: the bytes are what the front end FUZZ_FRONT_END reads (the
// console's standard input, xboard mode's after "xboard", or what a GUI sends
// to vorne-uci). CMake builds it once for each front end.
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    discard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_program_on(FUZZ_FRONT_END, data, size);
    return 0;
}
