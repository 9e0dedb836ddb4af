// libFuzzer target for decoding: a damaged song file played through the
// engine from its start to its end (or a bound), with one seek on the way.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/DecodeInput.h"
#include "tests/support/TempFolder.h"

namespace {
std::unique_ptr<TempFolder> folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = std::make_unique<TempFolder>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string broken = DecodeFuzzInput(data, size, folder->Path());
    if (!broken.empty()) {
        std::fprintf(stderr, "decode fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
