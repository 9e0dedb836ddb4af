// Per-thread storage of the engine's last error code.
#include "engine/ErrorCode.h"

namespace {
thread_local int lastErrorCode = BASS_OK;
}

void SetErrorCode(int code)
{
    lastErrorCode = code;
}

int ErrorCode()
{
    return lastErrorCode;
}
