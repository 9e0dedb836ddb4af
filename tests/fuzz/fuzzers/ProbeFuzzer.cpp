// libFuzzer target for the stream probe: our header readers, TagLib's fast
// audio properties behind them and the ID3v1 block reader, on arbitrary
// bytes under every extension.
#include "tests/fuzz/ProbeInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProbeResult result = ProbeFuzzInput(data, size);
    // A probe that says yes must give a usable format.
    if (result.ErrorCode == 0 && size > 0 && (result.SampleRate == 0 || result.Channels == 0))
        __builtin_trap();
    return 0;
}
