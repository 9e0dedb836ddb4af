// libFuzzer target for the probe cache: the cache file damaged in any way.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/CacheInput.h"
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
    const std::string broken = CacheFuzzInput(data, size, folder->Path());
    if (!broken.empty()) {
        std::fprintf(stderr, "cache fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
