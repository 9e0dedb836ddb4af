// The one thread that decodes, a worker (engine/Worker.h) fed with the
// engine's requests: it keeps each sounding voice's ring filled, carries out
// seeks and closes the decoder at the end. A new voice is opened and its
// first ringful decoded here too (Primed), so that neither the caller nor
// the output thread ever waits for a file. Between requests it tops up the
// rings, every 200 ms while voices sound, and rests until the next request
// while none do.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Worker.h"

class AudioOutput;
class Voice;

class DecoderThread {
public:
    explicit DecoderThread(AudioOutput& output);
    // Stops and joins the thread; requests not yet carried out are dropped.
    ~DecoderThread() = default;
    DecoderThread(const DecoderThread&) = delete;
    DecoderThread& operator=(const DecoderThread&) = delete;

    void Add(const std::shared_ptr<Voice>& voice);
    void Remove(const std::shared_ptr<Voice>& voice);
    // Asks for a pass now instead of at the next poll.
    void Kick();
    // Waits until the thread has carried out every request and topped up
    // every ring it can, or `most` passed.
    void WaitUntilFilled(std::chrono::milliseconds most);

private:
    struct Request {
        enum Kind { Add, Remove, Kick } What = Kick;
        std::shared_ptr<Voice> Sound;  // Add, Remove
    };

    // The thread's own, without a lock.
    void Carry(Request& request);
    // Tops up the rings; how long the thread may rest before the next pass.
    std::chrono::milliseconds TopUp();
    // One round of work for one voice; true when something was done.
    bool Service(Voice& voice);
    void ApplySeek(Voice& voice, int64_t bytes);

    AudioOutput& output_;
    std::vector<std::shared_ptr<Voice>> voices_;  // the thread's: the sounding voices
    Worker<Request> worker_;                      // last: its thread uses everything above
};
