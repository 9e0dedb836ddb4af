// A song's length in whole seconds, as the lists show and keep it.
#pragma once

#include <cstdint>

#include "engine/Engine.h"

// The stream's length rounded to the nearest second; 0 when the engine
// gives nothing usable.
int32_t StreamLengthSeconds(HSTREAM stream);
// The same for a length in bytes the caller has already read.
int32_t StreamLengthSeconds(HSTREAM stream, QWORD lengthBytes);
