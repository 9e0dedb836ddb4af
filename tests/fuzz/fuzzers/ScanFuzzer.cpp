// libFuzzer target for the folder scan: a generated tree with damaged names,
// deep folders and links, held in memory, walked and dropped on a list
// twice. The kept inputs also drop a real tree (tests/fuzz/ReplayTest.cpp).
#include "tests/fuzz/ScanWalkInput.h"
#include "tests/fuzz/fuzzers/FuzzVerdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AbortIfBroken("scan", ScanWalkFuzzInput(data, size));
}
