// The engine calls. Design note:
//
// The caller (the GUI thread) owns the stream registry; every call takes the
// engine lock, so tests on other threads are safe too. A stream is idle
// (no file, no decoder, a few hundred bytes) until it is played; playing
// gives it a Voice: a ring that the decoder thread fills and the output's
// Mixer drains. Play only hands the voice over: the decoder thread opens
// the file and decodes its first ringful, and the mixer starts it once that
// is in; a stop, pause or play before then wins, and nothing of the voice
// it replaced is heard. Stop, end or BASS_Free take the voice away again. How a
// stream's voice reads as a channel state is tabled at BASS_ChannelIsActive
// in Engine.h.
//
// Gapless continuation (EngineFollowWith): the song asked to follow the
// sounding one gets a voice of its own near the leader's end, decoded ahead
// by the decoder thread, which the mixer starts at the frame after the
// leader's last (engine/Handover.h). The continuation's play of that song
// then keeps the voice instead of starting anew; any other command on
// either song, or any other play, drops it unheard.
//
// The engine lock is a plain mutex: no call takes it twice, and neither the
// decoder thread nor the output thread ever takes it (they meet the GUI
// thread only at the output's lock, the decoder's request queue and the
// voices' atomics).
#include "engine/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/DecoderThread.h"
#include "engine/ErrorCode.h"
#include "engine/Handover.h"
#include "engine/ManualOutput.h"
#include "engine/Mixer.h"
#include "engine/Probe.h"
#include "engine/SdlOutput.h"
#include "engine/SongRate.h"
#include "engine/StreamRegistry.h"
#include "engine/Voice.h"

namespace {

constexpr DWORD Version = 0x02040000;
constexpr DWORD LowestRate = 8000, HighestRate = 384000;
constexpr uint32_t MaxChannels = 32;  // as many as the probes accept
// Frames mixed per step of a manual render; at most half a ring.
constexpr size_t ManualChunkFrames = 4096;
// How close to its end a song gets its follower: time enough for the
// decoder thread to open a file on a busy disk and decode a ringful.
constexpr double FollowLeadSeconds = 1.5;

// The ID3v1 block BASS_ChannelGetTags hands out: the one the probe found for
// the stream made last, which is the stream whose block the program asks
// for. Streams keep no block of their own; another stream's is read again.
struct LastTags {
    DWORD Handle = 0;
    bool Present = false;
    std::array<char, Id3v1BlockSize> Block{};

    void Keep(DWORD handle, const ProbeResult& probe)
    {
        Handle = handle;
        Present = probe.HasId3v1;
        Block = probe.Id3v1;
    }
};

struct EngineState {
    std::mutex mutex;
    StreamRegistry streams;
    Mixer mixer;
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<DecoderThread> decoders;
    bool manual = false;
    // The streams that have a voice, with it: a few at a time, so kept here
    // rather than in every stream of a library.
    struct Sounding {
        DWORD Handle;
        std::shared_ptr<Voice> Sound;
    };
    std::vector<Sounding> sounding;
    Handover handover;            // the song prepared to follow, if any
    LastTags tags;
    // The last stream's folder, for the next stream to share.
    StreamPath::Folder lastFolder;
};

EngineState& State()
{
    static EngineState state;
    return state;
}

bool Initialized(const EngineState& state)
{
    return state.output != nullptr;
}

// The stream's voice; null when it does not sound.
const std::shared_ptr<Voice>& SoundOf(const EngineState& state, DWORD handle)
{
    static const std::shared_ptr<Voice> none;
    for (const EngineState::Sounding& sounding : state.sounding)
        if (sounding.Handle == handle)
            return sounding.Sound;
    return none;
}

// The length as the stream knows it now: its voice's while it has one (the
// decoder corrects it as it goes), else the one its last voice left.
uint64_t KnownLength(const EngineState& state, DWORD handle, const Stream& stream)
{
    const Voice* voice = SoundOf(state, handle).get();
    return voice ? voice->LengthBytes() : stream.LengthBytes;
}

// The stream keeps the length its voice found: a replay, a seek and a
// later length read go by it.
void ReleaseVoice(EngineState& state, DWORD handle)
{
    const auto found = std::find_if(state.sounding.begin(), state.sounding.end(),
                                    [handle](const auto& sounding) { return sounding.Handle == handle; });
    if (found == state.sounding.end())
        return;
    const std::shared_ptr<Voice> voice = std::move(found->Sound);
    state.sounding.erase(found);
    if (Stream* stream = state.streams.Find(handle))
        stream->LengthBytes = voice->LengthBytes();
    {
        OutputLock lock(*state.output);
        state.mixer.Remove(voice.get());
    }
    state.decoders->Remove(voice);
}

// The device may rest once nothing sounds, a follower that took over from
// its ended leader included. A paused voice does not sound: its ring waits
// as it is, and the resume goes on from the very frame it paused at.
void LetGoIfSilent(EngineState& state)
{
    const bool anyAudible =
        std::any_of(state.sounding.begin(), state.sounding.end(), [](const auto& sounding) {
            return !sounding.Sound->Paused.load(std::memory_order_acquire);
        });
    if (!anyAudible && !state.handover.Joined()) {
        state.output->SetIdle(true);
        state.decoders->Kick();  // it lets the device go when the time comes
    }
}

void DropHandover(EngineState& state)
{
    if (!state.handover.Active())
        return;
    state.handover.Drop(*state.output, state.mixer, *state.decoders);
    LetGoIfSilent(state);
}

// Voices whose last frame went out are taken away; their stream keeps the
// end position, and a later resume starts over. A follower that missed its
// leader's end is dropped: the continuation starts that song itself.
void RetireEnded(EngineState& state)
{
    if (state.handover.Missed())
        DropHandover(state);
    bool released = false;
    for (size_t i = state.sounding.size(); i-- > 0;) {
        const DWORD handle = state.sounding[i].Handle;
        const Voice& voice = *state.sounding[i].Sound;
        Stream* stream = state.streams.Find(handle);
        if (!stream || !voice.Ended.load(std::memory_order_acquire))
            continue;
        stream->PositionBytes = voice.PositionBytes();
        stream->AtEnd = true;
        ReleaseVoice(state, handle);
        released = true;
    }
    if (released)
        LetGoIfSilent(state);
}

// A command on either song of a hand-over, or a play of any song, means
// the prepared song is not going to follow.
void DropHandoverOf(EngineState& state, DWORD handle)
{
    if (state.handover.Involves(handle))
        DropHandover(state);
}

// The opening of every channel call: the engine lock taken and the stream
// found, or the error set (8 before init, 5 for a bad handle) and Found
// null. Voices that went out are retired first, so every call sees the end.
struct LockedChannel {
    std::unique_lock<std::mutex> Lock;
    EngineState& State;
    Stream* Found;
};

LockedChannel LockChannel(DWORD handle)
{
    EngineState& state = State();
    std::unique_lock lock(state.mutex);
    if (!Initialized(state))
        return {std::move(lock), state, Fail<Stream*>(BASS_ERROR_INIT, nullptr)};
    RetireEnded(state);
    Stream* stream = state.streams.Find(handle);
    if (!stream)
        return {std::move(lock), state, Fail<Stream*>(BASS_ERROR_HANDLE, nullptr)};
    return {std::move(lock), state, stream};
}

BOOL Start(EngineState& state, std::unique_ptr<AudioOutput> output, bool manual)
{
    state.output = std::move(output);
    state.manual = manual;
    state.streams.Clear();
    state.decoders = std::make_unique<DecoderThread>(*state.output);
    return Succeed<BOOL>(1);
}

}  // namespace

DWORD BASS_GetVersion()
{
    return Succeed(Version);
}

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, void*)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (Initialized(state))
        return Fail<BOOL>(BASS_ERROR_ALREADY, 0);
    if (device != -1 && device != 1)
        return Fail<BOOL>(BASS_ERROR_DEVICE, 0);
    if (freq < LowestRate || freq > HighestRate)
        return Fail<BOOL>(BASS_ERROR_FREQ, 0);
    auto output = std::make_unique<SdlOutput>();
    if (const int error = output->Open(freq, state.mixer); error != BASS_OK)
        return Fail<BOOL>(error, 0);
    return Start(state, std::move(output), false);
}

BOOL EngineInitManual(DWORD freq)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (Initialized(state))
        return Fail<BOOL>(BASS_ERROR_ALREADY, 0);
    if (freq < LowestRate || freq > HighestRate)
        return Fail<BOOL>(BASS_ERROR_FREQ, 0);
    return Start(state, std::make_unique<ManualOutput>(freq), true);
}

BOOL BASS_GetInfo(BASS_INFO* info)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state))
        return Fail<BOOL>(BASS_ERROR_INIT, 0);
    if (!info)
        return Fail<BOOL>(BASS_ERROR_ILLPARAM, 0);
    info->freq = state.output->Rate();
    info->speakers = 2;
    info->latency = state.output->LatencyMs();
    return Succeed<BOOL>(1);
}

BOOL BASS_Free()
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state))
        return Fail<BOOL>(BASS_ERROR_INIT, 0);
    // The decoder thread first: it takes the output's lock while it seeks,
    // so the output must outlive it. The output then stops mixing.
    state.handover.Forget();
    state.decoders.reset();
    state.output.reset();
    state.mixer.Clear();
    state.sounding.clear();
    state.streams.Clear();
    state.tags = {};
    state.lastFolder.reset();
    return Succeed<BOOL>(1);
}

int BASS_ErrorGetCode()
{
    return ErrorCode();
}

namespace {

// A stream on `path` as `probe` found the file; the probe's error otherwise.
HSTREAM CreateStream(EngineState& state, const std::string& path, const ProbeResult& probe)
{
    if (probe.ErrorCode != BASS_OK)
        return Fail<HSTREAM>(probe.ErrorCode, 0);
    // A probe handed in from elsewhere (one kept from an earlier run) is
    // held to what our own probes can give.
    if (probe.SampleRate == 0 || probe.Channels == 0 || probe.Channels > MaxChannels)
        return Fail<HSTREAM>(BASS_ERROR_FILEFORM, 0);
    // One kept from before the probes refused such rates, too.
    if (!IsSongRate(probe.SampleRate))
        return Fail<HSTREAM>(BASS_ERROR_FREQ, 0);
    Stream stream;
    stream.Path = StreamPath(path, state.lastFolder);
    stream.SampleRate = probe.SampleRate;
    stream.Channels = static_cast<uint16_t>(probe.Channels);
    stream.LengthBytes = probe.LengthFrames * stream.BytesPerFrame();
    const HSTREAM handle = state.streams.Add(std::move(stream));
    if (handle == 0)
        return Fail<HSTREAM>(BASS_ERROR_MEM, 0);
    state.tags.Keep(handle, probe);
    state.lastFolder = state.streams.Find(handle)->Path.FolderPart();
    return Succeed(handle);
}

}  // namespace

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state))
        return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    if (mem || offset != 0 || length != 0)
        return Fail<HSTREAM>(BASS_ERROR_ILLPARAM, 0);
    if (!file)
        return Fail<HSTREAM>(BASS_ERROR_FILEOPEN, 0);
    const std::string path(static_cast<const char*>(file));
    return CreateStream(state, path, ProbeFile(path));
}

HSTREAM StreamCreateProbed(const char* file, const ProbeResult& probe)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state))
        return Fail<HSTREAM>(BASS_ERROR_INIT, 0);
    return CreateStream(state, file, probe);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    if (mode != BASS_POS_BYTE)
        return Fail<QWORD>(BASS_ERROR_ILLTYPE, 0);
    return Succeed(KnownLength(state, handle, *stream));
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    return Succeed(static_cast<double>(pos) /
                   (static_cast<double>(stream->SampleRate) * stream->BytesPerFrame()));
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    const double frames = std::floor(seconds * stream->SampleRate);
    if (!(frames >= 0) || frames > 1e15)
        return Fail<QWORD>(BASS_ERROR_ILLPARAM, 0);
    return Succeed(static_cast<QWORD>(frames) * stream->BytesPerFrame());
}

const char* BASS_ChannelGetTags(DWORD handle, DWORD tags)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return nullptr;
    if (tags != BASS_TAG_ID3)
        return Fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr);
    if (state.tags.Handle != handle)
        state.tags.Keep(handle, ProbeFile(stream->Path.Full()));
    if (!state.tags.Present)
        return Fail<const char*>(BASS_ERROR_NOTAVAIL, nullptr);
    return Succeed<const char*>(state.tags.Block.data());
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    if (restart && state.handover.Brings(handle) && state.handover.Joined()) {
        // Sounding since its leader's last frame: it goes on from there.
        std::shared_ptr<Voice> voice = state.handover.Adopt();
        ReleaseVoice(state, handle);
        stream->PositionBytes = 0;
        stream->AtEnd = false;
        state.sounding.push_back({handle, std::move(voice)});
        state.output->SetIdle(false);  // open all along; it stays so
        return Succeed<BOOL>(1);
    }
    DropHandover(state);  // any other play: the prepared song will not follow
    if (const std::shared_ptr<Voice>& sounding = SoundOf(state, handle); sounding && !restart) {
        sounding->Paused.store(false, std::memory_order_release);
        // A device let go during a long pause opens again on the decoder thread.
        state.output->SetIdle(false);
        state.decoders->Kick();
        return Succeed<BOOL>(1);
    }
    ReleaseVoice(state, handle);
    const uint64_t start = restart || stream->AtEnd ? 0 : stream->PositionBytes;
    auto voice = std::make_shared<Voice>(stream->Path.Full(), stream->SampleRate, stream->BytesPerFrame(),
                                         stream->LengthBytes, start, state.output->Rate(),
                                         stream->Volume, stream->Pan);
    // The decoder thread opens it and decodes its first ringful; the mixer
    // starts it then. Meanwhile it reads as just started, at `start`.
    stream->PositionBytes = start;
    stream->AtEnd = false;
    state.sounding.push_back({handle, voice});
    {
        OutputLock outputLock(*state.output);
        state.mixer.Add(voice);
    }
    // A device that was let go opens on the decoder thread once the voice
    // is primed.
    state.output->SetIdle(false);
    state.decoders->Add(voice);
    return Succeed<BOOL>(1);
}

BOOL BASS_ChannelPause(DWORD handle)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    DropHandoverOf(state, handle);
    const std::shared_ptr<Voice>& sounding = SoundOf(state, handle);
    if (!sounding)
        return Fail<BOOL>(BASS_ERROR_NOPLAY, 0);
    if (sounding->Paused.exchange(true, std::memory_order_acq_rel))
        return Fail<BOOL>(BASS_ERROR_ALREADY, 0);
    LetGoIfSilent(state);
    return Succeed<BOOL>(1);
}

BOOL BASS_ChannelStop(DWORD handle)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    DropHandoverOf(state, handle);
    if (const std::shared_ptr<Voice>& sounding = SoundOf(state, handle)) {
        stream->PositionBytes = sounding->PositionBytes();
        ReleaseVoice(state, handle);
    }
    LetGoIfSilent(state);
    return Succeed<BOOL>(1);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    DropHandoverOf(state, handle);
    // A library's streams go by the thousand at a reload: only one that
    // sounded tells the decoder thread.
    if (SoundOf(state, handle)) {
        ReleaseVoice(state, handle);
        LetGoIfSilent(state);
    }
    state.streams.Remove(handle);
    if (state.tags.Handle == handle)
        state.tags = {};
    return Succeed<BOOL>(1);
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return BASS_ACTIVE_STOPPED;
    SetErrorCode(BASS_OK);
    const Voice* voice = SoundOf(state, handle).get();
    if (!voice)
        return BASS_ACTIVE_STOPPED;
    if (voice->Paused.load(std::memory_order_acquire))
        return BASS_ACTIVE_PAUSED;
    // Still being opened: as a stream just started, playing from its start.
    if (voice->Waiting())
        return BASS_ACTIVE_PLAYING;
    if (!voice->DecodeFinished.load(std::memory_order_acquire) && voice->Ring.Readable() == 0)
        return BASS_ACTIVE_STALLED;
    return BASS_ACTIVE_PLAYING;
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    if (mode != BASS_POS_BYTE)
        return Fail<QWORD>(BASS_ERROR_ILLTYPE, 0);
    const Voice* voice = SoundOf(state, handle).get();
    return Succeed(voice ? voice->PositionBytes() : stream->PositionBytes);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    if (mode != BASS_POS_BYTE)
        return Fail<BOOL>(BASS_ERROR_ILLTYPE, 0);
    // Even a refused seek: the song it would have followed may not be over.
    DropHandoverOf(state, handle);
    // Past the end, or a "negative" position that wrapped around: refused,
    // and the song goes on where it was. The end is the one known by now.
    if (pos > KnownLength(state, handle, *stream))
        return Fail<BOOL>(BASS_ERROR_POSITION, 0);
    pos -= pos % stream->BytesPerFrame();
    if (Voice* voice = SoundOf(state, handle).get()) {
        voice->SeekRequest.store(static_cast<int64_t>(pos), std::memory_order_release);
        state.decoders->Kick();
    } else {
        stream->PositionBytes = pos;
        stream->AtEnd = false;
    }
    return Succeed<BOOL>(1);
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0;
    if (std::isnan(value))
        return Fail<BOOL>(BASS_ERROR_ILLPARAM, 0);
    // A follower sounds as its leader does until it is a stream's own.
    Voice* follower = state.handover.Leads(handle) ? state.handover.Follower() : nullptr;
    if (attrib == BASS_ATTRIB_VOL) {
        stream->Volume = std::clamp(value, 0.0f, 1.0f);
        for (Voice* voice : {SoundOf(state, handle).get(), follower})
            if (voice)
                voice->Volume.store(stream->Volume, std::memory_order_relaxed);
    } else if (attrib == BASS_ATTRIB_PAN) {
        stream->Pan = std::clamp(value, -1.0f, 1.0f);
        for (Voice* voice : {SoundOf(state, handle).get(), follower})
            if (voice)
                voice->Pan.store(stream->Pan, std::memory_order_relaxed);
    } else {
        return Fail<BOOL>(BASS_ERROR_ILLTYPE, 0);
    }
    return Succeed<BOOL>(1);
}

BOOL EngineFollowWith(DWORD playing, DWORD next)
{
    auto [lock, state, stream] = LockChannel(playing);
    if (!stream)
        return 0;
    const Stream* following = state.streams.Find(next);
    if (!following || next == playing)
        return Fail<BOOL>(BASS_ERROR_HANDLE, 0);
    if (state.handover.Pairs(playing, next))
        return Succeed<BOOL>(1);
    DropHandover(state);  // another pair: the song after this one has changed
    const std::shared_ptr<Voice> leader = SoundOf(state, playing);
    if (!leader || leader->Paused.load(std::memory_order_acquire) ||
        leader->SeekRequest.load(std::memory_order_acquire) != NoSeek)
        return Fail<BOOL>(BASS_ERROR_NOPLAY, 0);
    // The length is still a guess until the decoder has reached the end.
    const auto leadBytes =
        static_cast<uint64_t>(FollowLeadSeconds * stream->SampleRate) * stream->BytesPerFrame();
    const uint64_t position = leader->PositionBytes();
    const uint64_t length = leader->LengthBytes();
    if (length > position && length - position > leadBytes &&
        !leader->DecodeFinished.load(std::memory_order_acquire))
        return Fail<BOOL>(BASS_ERROR_NOTAVAIL, 0);
    auto follower = std::make_shared<Voice>(following->Path.Full(), following->SampleRate,
                                            following->BytesPerFrame(), following->LengthBytes, 0,
                                            state.output->Rate(), stream->Volume, stream->Pan);
    state.handover.Prepare(playing, leader, next, std::move(follower), *state.output,
                           *state.decoders);
    return Succeed<BOOL>(1);
}

int EngineSoundDescriptor()
{
    return State().mixer.Sounds().Descriptor();
}

bool EngineTakeSound()
{
    return State().mixer.Sounds().Answer();
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    auto [lock, state, stream] = LockChannel(handle);
    if (!stream)
        return 0xFFFFFFFF;
    Voice* voice = SoundOf(state, handle).get();
    if (!voice)
        return Fail<DWORD>(BASS_ERROR_NOPLAY, 0xFFFFFFFF);
    // Also a call that gives no level starts the next span.
    const uint32_t level = voice->TakeLevel();
    if (voice->Paused.load(std::memory_order_acquire))
        return Fail<DWORD>(BASS_ERROR_NOPLAY, 0xFFFFFFFF);
    return Succeed(level);
}

bool EngineManualOutputIdle()
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state) || !state.manual)
        return false;
    return static_cast<const ManualOutput&>(*state.output).Idle();
}

std::vector<int16_t> EngineRenderManual(DWORD frames)
{
    EngineState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Initialized(state) || !state.manual)
        return Fail(BASS_ERROR_INIT, std::vector<int16_t>{});
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    for (size_t done = 0; done < frames;) {
        const size_t chunk = std::min<size_t>(frames - done, ManualChunkFrames);
        // Wait until every sounding voice can deliver the chunk or has ended,
        // as if the decoders were infinitely fast. The deadline only guards
        // against a decoder that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            bool ready = true;
            {
                OutputLock outputLock(*state.output);
                for (const std::shared_ptr<Voice>& voice : state.mixer.Voices()) {
                    if (voice->Ended.load() || voice->Paused.load())
                        continue;
                    const bool seeking = voice->SeekRequest.load() != NoSeek;
                    if (seeking || voice->Waiting() ||
                        (!voice->DecodeFinished.load() && voice->Ring.Readable() < chunk))
                        ready = false;
                    // A follower is primed, or its file could not be opened.
                    if (const Voice* next = voice->Follower.get();
                        next && next->Waiting())
                        ready = false;
                }
            }
            if (ready || std::chrono::steady_clock::now() > deadline)
                break;
            state.decoders->Kick();
            state.decoders->WaitUntilFilled(std::chrono::milliseconds(5));
        }
        OutputLock outputLock(*state.output);
        state.mixer.Mix(out.data() + done * 2, chunk);
        done += chunk;
    }
    return Succeed(std::move(out));
}
