// libFuzzer target for the folder scan: a generated tree with damaged names,
// deep folders and links, held in memory, walked and dropped on a list
// twice. The kept inputs also drop a real tree (tests/fuzz/ReplayTest.cpp).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/ScanWalkInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string broken = ScanWalkFuzzInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "scan fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
