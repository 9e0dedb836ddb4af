// The 10 ms tick timer as the program steers it. The tick rests while what
// it shows cannot change (nothing plays, or the last song has ended) and
// wakes with the next event, so an idle player does not wake a hundred
// times a second for a display that stands still. While a song sounds, what
// the tick shows changes only when the engine sends the song's next frames
// to the device, so the timer rests then too and the engine brings each
// tick instead: one per device period rather than one every 10 ms.
#pragma once

#include <functional>
#include <utility>

// What brings the next tick.
enum class TickSource {
    NextEvent,  // nothing but the next event: the display stands still
    Timer,      // the 10 ms timer
    Sound,      // the engine, each time it has sent frames of a sounding song
};

class TickSwitch {
public:
    // The window's tick source: called with the source to use from now on.
    // Without one (tests driving the tick themselves) only Source() moves.
    void Attach(std::function<void(TickSource)> use) { use_ = std::move(use); }

    // The tick found that further ticks would show nothing new.
    void Rest() { Use(TickSource::NextEvent); }
    // The tick found that only frames the engine sends can change what it shows.
    void RestUntilSound() { Use(TickSource::Sound); }
    // Something may have changed what the tick shows.
    void Wake() { Use(TickSource::Timer); }

    TickSource Source() const { return source_; }
    bool Running() const { return source_ == TickSource::Timer; }

private:
    void Use(TickSource source)
    {
        if (source == source_)
            return;
        source_ = source;
        if (use_)
            use_(source);
    }

    std::function<void(TickSource)> use_;
    TickSource source_ = TickSource::Timer;
};
