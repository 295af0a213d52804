// libFuzzer target: the bytes are the console's standard input.
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    discard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_program_on(front_end::console, data, size);
    return 0;
}
