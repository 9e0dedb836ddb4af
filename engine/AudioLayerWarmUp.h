// Starting SDL's audio layer takes a few milliseconds before any device is
// opened, more where no session bus runs (libdbus first tries to launch
// one). Started on a thread of its own while the splash shows, the layer is
// ready when BASS_Init comes; BASS_Init still opens and checks the device.
#pragma once

#include <thread>

class AudioLayerWarmUp {
public:
    // Starts the layer on a thread of its own (nothing when no thread can be had).
    AudioLayerWarmUp();
    // Waits for the thread, then lets go of the layer: while the engine
    // runs, the engine's own start keeps it up.
    ~AudioLayerWarmUp();
    AudioLayerWarmUp(const AudioLayerWarmUp&) = delete;
    AudioLayerWarmUp& operator=(const AudioLayerWarmUp&) = delete;

    // Waits until the thread is done; to be called before BASS_Init, which
    // must not start the layer while the thread does.
    void Finish();

private:
    std::thread thread_;
    bool started_ = false;  // written by the thread, read after the join
};
