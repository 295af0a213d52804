// libFuzzer target: the bytes are what a GUI sends to vorne-uci.
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    discard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    run_program_on(front_end::uci, data, size);
    return 0;
}
