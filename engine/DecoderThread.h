// The one thread that decodes: it keeps each sounding voice's ring filled,
// carries out seeks and closes the decoder at the end. The caller thread
// decodes only a voice's first ringful (Prime); the output thread never waits.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AudioOutput;
class Voice;

class DecoderThread {
public:
    explicit DecoderThread(AudioOutput& output);
    ~DecoderThread();  // stops and joins the thread
    DecoderThread(const DecoderThread&) = delete;
    DecoderThread& operator=(const DecoderThread&) = delete;

    // Caller thread, before Add: opens the voice's decoder and fills its
    // ring, so that a stream plays, and is heard, from the moment the play
    // call returns.
    static void Prime(Voice& voice);
    void Add(const std::shared_ptr<Voice>& voice);
    void Remove(const Voice* voice);
    // Asks for a pass now instead of at the next poll.
    void Kick();
    // Waits until the thread finished a pass that did some work, or `ms` passed.
    void WaitForProgress(int ms);

private:
    void Run();
    // One round of work for one voice; true when something was done.
    bool Service(Voice& voice);
    void ApplySeek(Voice& voice, int64_t bytes);

    AudioOutput& output_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable progress_;
    std::vector<std::shared_ptr<Voice>> voices_;
    bool kicked_ = false;
    bool stopping_ = false;
    unsigned long passes_ = 0;
    std::thread thread_;
};
