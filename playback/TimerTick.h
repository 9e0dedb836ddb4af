// The 10 ms tick: notices the end of the playing song and shows its name,
// play time, position and output levels.
#pragma once

#include <QColor>

struct Event;
struct GlobalState;

// Acts only on TimerEvents of the tick timer (123).
void TimerTick(GlobalState& state, const Event& event);

// Sets both level meters from the stream's output level; -1 keeps them.
void UpdateLevelMeters(GlobalState& state, unsigned int stream);

// Bar colour of a meter value: green up to 15000, yellow to 25000, then red.
QColor LevelColor(int level);
