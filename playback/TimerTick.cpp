#include "playback/TimerTick.h"

void TimerTick(GlobalState&, const Event&) {}
