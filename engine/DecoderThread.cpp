// Decoder thread loop: poll every voice, service those with room or requests.
#include "engine/DecoderThread.h"

#include <algorithm>
#include <chrono>

#include "engine/AudioOutput.h"
#include "engine/Decoder.h"
#include "engine/Engine.h"
#include "engine/Voice.h"

namespace {
// A ring is topped up once a quarter of it (186 ms at 44.1 kHz) is free.
// One poll every 200 ms finds that much room each time, so no wake-up is
// spent on a ring that needs nothing, and a 0.74 s ring still holds half a
// second when it is topped up. Each wake-up costs CPU.
constexpr auto PollInterval = std::chrono::milliseconds(200);
// Packets decoded per voice per round, so one voice cannot starve another.
constexpr int PacketsPerRound = 64;
// Enough packets of any codec to fill a ring; a damaged file that decodes
// to nothing cannot keep the play call busy for longer.
constexpr int PrimePackets = 512;

void OpenSource(Voice& voice)
{
    voice.SourceTried = true;
    auto decoder = std::make_unique<Decoder>();
    if (decoder->Open(voice.Path, voice.OutputRate) != BASS_OK) {
        // Gone or unreadable since the stream was made: the song ends early.
        voice.DecodeFinished.store(true, std::memory_order_release);
        return;
    }
    voice.Source = std::move(decoder);
}

// Opens the decoder where the voice is to begin.
void OpenAtStart(Voice& voice)
{
    OpenSource(voice);
    const uint64_t start = voice.BaseBytes.load(std::memory_order_acquire);
    if (voice.Source && start > 0)
        voice.Source->Seek(start / voice.BytesPerFrame);
}

// Moves decoded frames into the ring, decoding at most `packets` packets and
// putting each one's frames in before it stops; true when something was
// done. Marks the voice finished once the decoder is closed and everything
// it gave is in the ring.
bool Fill(Voice& voice, int packets)
{
    bool worked = false;
    for (int decoded = 0;;) {
        if (voice.PendingFrom < voice.Pending.size()) {
            const size_t left = (voice.Pending.size() - voice.PendingFrom) / 2;
            const size_t written = voice.Ring.Write(voice.Pending.data() + voice.PendingFrom, left);
            voice.PendingFrom += written * 2;
            worked |= written > 0;
            if (written < left)
                break;  // ring full
        }
        voice.Pending.clear();
        voice.PendingFrom = 0;
        if (!voice.Source) {
            // Everything decoded went into the ring: the decoder is done.
            voice.DecodeFinished.store(true, std::memory_order_release);
            break;
        }
        if (decoded++ == packets)
            break;
        if (!voice.Source->Decode(voice.Pending))
            voice.Source.reset();  // end of song: close the file now
        worked = true;
    }
    return worked;
}
}  // namespace

void DecoderThread::Prime(Voice& voice)
{
    OpenAtStart(voice);
    // The whole ring, as the decoder thread keeps it: a busy machine may
    // leave that thread waiting for a while before its first pass.
    Fill(voice, PrimePackets);
}

DecoderThread::DecoderThread(AudioOutput& output) : output_(output), thread_([this] { Run(); })
{
}

DecoderThread::~DecoderThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    thread_.join();
}

void DecoderThread::Add(const std::shared_ptr<Voice>& voice)
{
    {
        std::lock_guard lock(mutex_);
        voices_.push_back(voice);
        kicked_ = true;
    }
    work_.notify_all();
}

void DecoderThread::Remove(const Voice* voice)
{
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; });
}

void DecoderThread::Kick()
{
    {
        std::lock_guard lock(mutex_);
        kicked_ = true;
    }
    work_.notify_all();
}

void DecoderThread::WaitForProgress(int ms)
{
    std::unique_lock lock(mutex_);
    const unsigned long seen = passes_;
    progress_.wait_for(lock, std::chrono::milliseconds(ms),
                       [&] { return passes_ != seen || stopping_; });
}

void DecoderThread::Run()
{
    std::vector<std::shared_ptr<Voice>> snapshot;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Nothing sounding: sleep until a voice arrives instead of polling.
            if (voices_.empty())
                work_.wait(lock, [this] { return kicked_ || stopping_; });
            else
                work_.wait_for(lock, PollInterval, [this] { return kicked_ || stopping_; });
            if (stopping_)
                return;
            kicked_ = false;
            snapshot = voices_;
        }
        bool worked = false;
        for (const std::shared_ptr<Voice>& voice : snapshot)
            worked |= Service(*voice);
        // Voices removed meanwhile may die here, on this thread, with their decoder.
        snapshot.clear();
        {
            std::lock_guard lock(mutex_);
            ++passes_;
            if (worked)
                kicked_ = true;  // more may be wanted: go round again at once
        }
        progress_.notify_all();
    }
}

void DecoderThread::ApplySeek(Voice& voice, int64_t bytes)
{
    if (!voice.Source)
        OpenSource(voice);
    {
        OutputLock lock(output_);
        voice.Ring.Reset();
        voice.FramesPlayed.store(0, std::memory_order_release);
        voice.BaseBytes.store(static_cast<uint64_t>(bytes), std::memory_order_release);
        voice.DecodeFinished.store(!voice.Source, std::memory_order_release);
        voice.SeekRequest.compare_exchange_strong(bytes, NoSeek, std::memory_order_acq_rel);
    }
    voice.Pending.clear();
    voice.PendingFrom = 0;
    if (voice.Source)
        voice.Source->Seek(static_cast<uint64_t>(bytes) / voice.BytesPerFrame);
}

bool DecoderThread::Service(Voice& voice)
{
    if (voice.Ended.load(std::memory_order_acquire))
        return false;
    bool worked = false;
    if (!voice.SourceTried) {
        OpenAtStart(voice);
        worked = true;
    }
    const int64_t seek = voice.SeekRequest.load(std::memory_order_acquire);
    if (seek != NoSeek) {
        ApplySeek(voice, seek);
        worked = true;
    }
    if (voice.DecodeFinished.load(std::memory_order_acquire))
        return worked;
    if (voice.Ring.Writable() < voice.Ring.Capacity() / 4 &&
        voice.PendingFrom >= voice.Pending.size())
        return worked;
    worked |= Fill(voice, PacketsPerRound);
    return worked;
}
