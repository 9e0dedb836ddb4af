/*
 * Converts a stream's length in bytes to seconds through BASS, then rounds it and keeps it within
 * 0 and the int32_t maximum.
 */
#include "core/StreamLength.h"

#include <cmath>
#include <limits>

int32_t StreamLengthSeconds(HSTREAM stream)
{
    return StreamLengthSeconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE));
}

int32_t StreamLengthSeconds(HSTREAM stream, QWORD lengthBytes)
{
    const double seconds = BASS_ChannelBytes2Seconds(stream, lengthBytes);
    if (!(seconds > 0))
        return 0;  // NaN too
    if (seconds >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    // Halves round up here: 2.5 gives 3, while 0.4 gives 0.
    return static_cast<int32_t>(std::lround(seconds));
}
