// How a fuzz input becomes a probe: the first byte picks the extension the
// file would carry, the rest is the file. Shared by the fuzzer and the
// regression test that replays its findings.
#pragma once

#include <cstddef>
#include <cstdint>

#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

#include "engine/HeaderProbe.h"
#include "engine/Probe.h"
#include "engine/SongBytes.h"

inline ProbeResult ProbeFuzzInput(const uint8_t* data, size_t size)
{
    static const char* const extensions[] = {"mp3", "ogg", "wma", "wav", "flac", ""};
    if (size == 0)
        return {};
    const char* extension = extensions[data[0] % (sizeof(extensions) / sizeof(extensions[0]))];
    // The same order as a file on disk: our header readers, then TagLib.
    MemorySongBytes bytes(data + 1, size - 1);
    ProbeResult quick;
    if (ProbeHeaders(bytes, extension, quick))
        return quick;
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(reinterpret_cast<const char*>(data + 1), static_cast<unsigned int>(size - 1)));
    return ProbeStream(stream, extension);
}
