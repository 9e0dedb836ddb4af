/*
 * Turns the engine's byte length into seconds, capping it before std::lround so the result fits:
 * 2.4 gives 2, 2.5 gives 3.
 */
#include "core/StreamLength.h"

#include <cmath>
#include <limits>

int32_t StreamLengthSeconds(HSTREAM stream)
{
    const QWORD bytes = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    const double seconds = BASS_ChannelBytes2Seconds(stream, bytes);
    if (!(seconds > 0))
        return 0;  // NaN too
    if (seconds >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lround(seconds));
}
