// The song that is to follow the sounding one without a gap. Its voice is
// decoded ahead on the decoder thread and waits on the leader's voice (as
// its Follower) until the mixer starts it at the frame after the leader's
// last. From then on it sounds on the leader's behalf until the engine
// takes it over as the next stream's own voice (Adopt) or lets it go (Drop).
//
// States: none -> waiting (Prepare) -> joined (the mixer's hand-over) ->
// none (Adopt or Drop); waiting -> none (Drop). Engine thread only, under
// the engine lock; it meets the mixer at the output's lock and the decoder
// thread at its request queue.
#pragma once

#include <cstdint>
#include <memory>

class AudioOutput;
class DecoderThread;
class Mixer;
class Voice;

class Handover {
public:
    bool Active() const { return follower_ != nullptr; }
    bool Pairs(uint32_t leader, uint32_t next) const
    {
        return Active() && leader_ == leader && next_ == next;
    }
    bool Involves(uint32_t handle) const
    {
        return Active() && (handle == leader_ || handle == next_);
    }
    bool Leads(uint32_t handle) const { return Active() && handle == leader_; }
    bool Brings(uint32_t handle) const { return Active() && handle == next_; }
    // The mixer started the follower: it sounds, or sounded to its end.
    bool Joined() const;
    // The leader's last frame went out without the follower: it was not
    // decoded in time, or its file could not be opened.
    bool Missed() const;
    Voice* Follower() const { return follower_.get(); }

    // Hands `follower` (a new voice, unprimed) to the decoder thread and
    // hangs it on `leaderVoice`.
    void Prepare(uint32_t leader, const std::shared_ptr<Voice>& leaderVoice, uint32_t next,
                 std::shared_ptr<Voice> follower, AudioOutput& output, DecoderThread& decoders);
    // The joined follower, now the caller's to keep as `next`'s voice; it
    // stays in the mixer and with the decoder thread. Only when Joined().
    std::shared_ptr<Voice> Adopt();
    // Takes the follower out of the mixer and off the leader: nothing more
    // of it sounds once this returns.
    void Drop(AudioOutput& output, Mixer& mixer, DecoderThread& decoders);
    // Forgets it without a word to the mixer or the decoder: for BASS_Free.
    void Forget();

private:
    uint32_t leader_ = 0, next_ = 0;
    std::shared_ptr<Voice> leaderVoice_, follower_;
};
