// The player commands the desktop sends (media keys, the session bus). They
// travel as events of their own and are carried out as far as the present
// state allows: where a button would refuse with a message box, a command
// does nothing, since nobody at the desktop's widget or keyboard is there to
// read a box. The buttons keep their own handlers and boxes.
#pragma once

#include <cstdint>

struct Event;
struct GlobalState;

enum class PlayerCommand { Play, Pause, PlayPause, Stop, Next };

// The kind of a player command's event (its Source is the command), beside
// the kinds of core/Event.h.
constexpr int PlayerCommandEventKind = 13130;

Event PlayerCommandEvent(PlayerCommand command);
// Posts the command's event onto the program's queue; never runs it.
void PostPlayerCommand(GlobalState& state, PlayerCommand command);

// What the desktop may ask for now. Play starts or goes on when the
// playlist has a song; Pause needs a playing song.
bool CanPlay(const GlobalState& state);
bool CanPause(const GlobalState& state);

// Carries out `command`; `selectedRow` is the playlist view's selected row,
// -1 for none.
//   Play       paused: goes on (an ended song starts again); stopped: the
//              selected song, or the first one, from its beginning;
//              playing: nothing
//   Pause      playing: pauses; otherwise nothing
//   PlayPause  Pause while playing, Play otherwise
//   Stop       stops the playing or paused song; nothing when none is
//   Next       the song after the playing one (SkipToNextSong)
void RunPlayerCommand(GlobalState& state, PlayerCommand command, int32_t selectedRow);
