// The calling thread's last engine error code, set by every engine call.
#pragma once

#include "engine/Engine.h"

void SetErrorCode(int code);
int ErrorCode();

// Shorthands for the engine calls: set the code and return the given result.
template <typename T>
T Fail(int code, T result)
{
    SetErrorCode(code);
    return result;
}

template <typename T>
T Succeed(T result)
{
    SetErrorCode(BASS_OK);
    return result;
}
