// libFuzzer target for the probe cache: the cache file damaged in any way.
#include <memory>

#include "tests/fuzz/CacheInput.h"
#include "tests/fuzz/fuzzers/FuzzVerdict.h"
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
    return AbortIfBroken("cache", CacheFuzzInput(data, size, folder->Path()));
}
