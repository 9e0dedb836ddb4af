// The decoder thread: requests carried out as they come, and between them a
// pass over every voice, servicing those with room or a seek.
#include "engine/DecoderThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/AudioOutput.h"
#include "engine/Decoder.h"
#include "engine/Engine.h"
#include "engine/OpenGate.h"
#include "engine/Voice.h"

namespace {
// A ring is topped up once a quarter of it (186 ms at 44.1 kHz) is free.
// One poll every 200 ms finds that much room each time, so no wake-up is
// spent on a ring that needs nothing, and a 0.74 s ring still holds half a
// second when it is topped up. Each wake-up costs CPU.
constexpr auto PollInterval = std::chrono::milliseconds(200);
// Packets decoded per voice per round, so one voice cannot starve another.
constexpr int PacketsPerRound = 64;
std::atomic<OpenGate> Gate{nullptr};

void OpenSource(Voice& voice)
{
    voice.SourceTried = true;
    if (const OpenGate gate = Gate.load(std::memory_order_acquire))
        gate(voice.Path);
    auto decoder = std::make_unique<Decoder>();
    if (decoder->Open(voice.Path, voice.OutputRate) != BASS_OK) {
        // Gone or unreadable since the stream was made: the song ends early.
        voice.DecodeFinished.store(true, std::memory_order_release);
        return;
    }
    voice.Source = std::move(decoder);
    voice.SourceOpened = true;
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
            voice.NoteDecoded(written);
            worked |= written > 0;
            if (written < left)
                break;  // ring full
        }
        voice.Pending.clear();
        voice.PendingFrom = 0;
        if (!voice.Source) {
            // Everything decoded went into the ring: the decoder is done,
            // and the song is as long as what it delivered.
            voice.NoteDecodeEnd();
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

void EngineSetOpenGate(OpenGate gate)
{
    Gate.store(gate, std::memory_order_release);
}

namespace {
// Requests seldom wait: a play, a stop or a seek at a time.
constexpr std::size_t RequestRoom = 64;
}  // namespace

DecoderThread::DecoderThread(AudioOutput& output)
    : output_(output),
      worker_(
          RequestRoom, [this](Request& request) { Carry(request); }, [this] { return TopUp(); })
{
}

void DecoderThread::Add(const std::shared_ptr<Voice>& voice)
{
    worker_.Give({Request::Add, voice});
}

void DecoderThread::Remove(const std::shared_ptr<Voice>& voice)
{
    worker_.Give({Request::Remove, voice});
}

void DecoderThread::Kick()
{
    worker_.Give({Request::Kick, nullptr});
}

void DecoderThread::WaitUntilFilled(std::chrono::milliseconds most)
{
    worker_.WaitUntilAhead(most);
}

void DecoderThread::Carry(Request& request)
{
    if (request.What == Request::Add)
        voices_.push_back(std::move(request.Sound));
    else if (request.What == Request::Remove)
        std::erase(voices_, request.Sound);
    // A voice removed may die with the request, on this thread, with its decoder.
}

std::chrono::milliseconds DecoderThread::TopUp()
{
    bool worked = false, ready = false, audible = false;
    for (const std::shared_ptr<Voice>& voice : voices_) {
        worked |= Service(*voice);
        ready |= !voice->Waiting();
        audible |= !voice->Paused.load(std::memory_order_acquire);
    }
    if (ready)
        output_.OpenForSound();
    // More may be wanted: go round again at once.
    if (worked)
        return std::chrono::milliseconds::zero();
    // No voice, or only paused ones with their rings full: nothing to do
    // until a play or a resume kicks this thread, rather than polling, and
    // the device goes once the silence lasts.
    if (!audible)
        return output_.LetGoOfIdleDevice();
    return PollInterval;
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
    voice.RestartDecodedCount();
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
    const bool roomy = voice.Ring.Writable() >= voice.Ring.Capacity() / 4 ||
                       voice.PendingFrom < voice.Pending.size();
    if (!voice.DecodeFinished.load(std::memory_order_acquire) && roomy)
        worked |= Fill(voice, PacketsPerRound);
    // A voice may start sounding once its ring is full: a play, or a song
    // waiting to follow another.
    if (voice.SourceOpened && !voice.Primed.load(std::memory_order_relaxed) &&
        (voice.Ring.Writable() == 0 || voice.DecodeFinished.load(std::memory_order_acquire)))
        voice.Primed.store(true, std::memory_order_release);
    return worked;
}
