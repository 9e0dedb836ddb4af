// libFuzzer target for decoding: a damaged song file played through the
// engine from its start to its end (or a bound), with one seek on the way.
#include <memory>

#include "tests/fuzz/DecodeInput.h"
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
    return AbortIfBroken("decode", DecodeFuzzInput(data, size, folder->Path()));
}
