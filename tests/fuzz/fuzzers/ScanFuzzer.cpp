// libFuzzer target for the folder scan: a generated tree with damaged names
// dropped on the library, dropped again and loaded back.
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "tests/fuzz/ScanInput.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives as long as the process: destroyed among the exit handlers, after
    // Qt's own globals, it would crash.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string broken = ScanFuzzInput(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "scan fuzzer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
