// libFuzzer target for the library load: the database file damaged in any
// way, loaded twice as two starts would.
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <QApplication>

#include "tests/fuzz/LoadInput.h"
#include "tests/fuzz/fuzzers/FuzzVerdict.h"
#include "tests/support/TempFolder.h"

namespace {
std::unique_ptr<TempFolder> songs;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives as long as the process: destroyed among the exit handlers, after
    // Qt's own globals, it would crash.
    new QApplication(*argc, *argv);
    songs = std::make_unique<TempFolder>();
    MakeLoadFuzzSongs(songs->Path());
    if (::chdir(songs->Path().c_str()) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AbortIfBroken("load", LoadFuzzInput(data, size));
}
