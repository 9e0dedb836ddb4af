// The play-time readout and the rounding of play positions to whole seconds.
#pragma once

#include <cstdint>

#include <QString>

// Hours (modulo 24), minutes and seconds of `seconds`, unpadded: "1:0:5".
QString ClockText(int32_t seconds);

// "PlayTime:" position " | Total PlayTime:" length, both as ClockText.
QString PlayTimeText(int32_t positionSeconds, int32_t lengthSeconds);

// Nearest whole second, a half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Values that fit no 32-bit second count give 0.
int32_t RoundToWholeSeconds(double seconds);
