// A follower's way from its preparation to the mixer, and back out.
#include "engine/Handover.h"

#include "engine/AudioOutput.h"
#include "engine/DecoderThread.h"
#include "engine/Mixer.h"
#include "engine/Voice.h"

bool Handover::Joined() const
{
    return Active() && follower_->Joined.load(std::memory_order_acquire);
}

bool Handover::Missed() const
{
    // The mixer marks the follower joined before the leader ended, so an
    // end seen here without the mark is an end without a hand-over.
    return Active() && leaderVoice_->Ended.load(std::memory_order_acquire) &&
           !follower_->Joined.load(std::memory_order_acquire);
}

void Handover::Prepare(uint32_t leader, const std::shared_ptr<Voice>& leaderVoice, uint32_t next,
                       std::shared_ptr<Voice> follower, AudioOutput& output,
                       DecoderThread& decoders)
{
    leader_ = leader;
    next_ = next;
    leaderVoice_ = leaderVoice;
    follower_ = std::move(follower);
    // The decoder thread opens it and fills its ring; the mixer does not
    // touch it before it is primed.
    decoders.Add(follower_);
    OutputLock lock(output);
    leaderVoice_->Follower = follower_;
}

std::shared_ptr<Voice> Handover::Adopt()
{
    std::shared_ptr<Voice> voice = std::move(follower_);
    Forget();
    return voice;
}

void Handover::Drop(AudioOutput& output, Mixer& mixer, DecoderThread& decoders)
{
    if (!Active())
        return;
    {
        OutputLock lock(output);
        if (leaderVoice_->Follower == follower_)
            leaderVoice_->Follower.reset();
        mixer.Remove(follower_.get());
    }
    // The decoder thread lets go of it last, so its decoder closes there.
    decoders.Remove(follower_);
    Forget();
}

void Handover::Forget()
{
    leader_ = next_ = 0;
    leaderVoice_.reset();
    follower_.reset();
}
