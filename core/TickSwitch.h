// The 10 ms tick timer as the program steers it. The tick rests while what
// it shows cannot change (nothing plays, or the last song has ended) and
// wakes with the next event, so an idle player does not wake a hundred
// times a second for a display that stands still.
#pragma once

#include <functional>
#include <utility>

class TickSwitch {
public:
    // The window's timer: called with true to start it, false to stop it.
    // Without one (tests driving the tick themselves) only Running() moves.
    void Attach(std::function<void(bool)> run) { run_ = std::move(run); }

    // The tick found that further ticks would show nothing new.
    void Rest() { Turn(false); }
    // Something may have changed what the tick shows.
    void Wake() { Turn(true); }
    bool Running() const { return running_; }

private:
    void Turn(bool running)
    {
        if (running == running_)
            return;
        running_ = running;
        if (run_)
            run_(running);
    }

    std::function<void(bool)> run_;
    bool running_ = true;
};
