// The player commands the desktop sends (media keys, the session bus) and
// the button event each of them stands for, so that every command runs
// through the gadget handler with the button's own refusals and boxes.
#pragma once

#include <optional>

struct Event;
struct GlobalState;

enum class PlayerCommand { Play, Pause, PlayPause, Stop, Next };

// The event of the button that does `command` in the present PlayerState,
// or none when the command has nothing to do in it (Play while playing,
// Pause while paused):
//   Play       paused: PauseButton (goes on); otherwise PlayButton
//   Pause      playing, stopped or no song: PauseButton
//   PlayPause  playing or paused: PauseButton; otherwise PlayButton
//   Stop       StopButton
//   Next       the next-song command (no button of its own)
std::optional<Event> PlayerCommandEvent(const GlobalState& state, PlayerCommand command);

// Posts that event onto the program's queue; never runs a handler.
void PostPlayerCommand(GlobalState& state, PlayerCommand command);
