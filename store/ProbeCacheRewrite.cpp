// The records a load keeps, in place in the old file while they follow it.
#include "store/ProbeCacheRewrite.h"

// The kept records begin as a mere length, a prefix of the old file. The first record that breaks
// the run, a fresh probe or a drop turns that prefix into a string, and everything later is
// appended to it; there is no way back. Write moves that string out, so it comes last.
ProbeCacheRewrite::ProbeCacheRewrite(const ProbeCacheFile& old)
    : old_(old.Records()), oldWhole_(old.Whole())
{
}

void ProbeCacheRewrite::StopKeepingInPlace()
{
    if (copying_)
        return;
    copying_ = true;
    next_.reserve(old_.size());
    next_.assign(old_.substr(0, inPlace_));
}

void ProbeCacheRewrite::Keep(std::string_view record)
{
    last_ = record.size();
    // Compared by address, not content: with 100 bytes kept, only a record that starts at offset
    // 100 extends the prefix, and an equal one elsewhere starts the copy.
    if (!copying_ && record.data() == old_.data() + inPlace_) {
        inPlace_ += record.size();
        return;
    }
    StopKeepingInPlace();
    next_.append(record);
}

void ProbeCacheRewrite::KeepCached(const CachedProbe& cached)
{
    Keep(cached.Record);
}

void ProbeCacheRewrite::KeepProbed(std::string_view fullPath, const FileStamp& stamp,
                                   const ProbeResult& probe)
{
    StopKeepingInPlace();
    const std::size_t before = next_.size();
    AppendProbeRecord(next_, fullPath, ContentsStampOf(stamp), probe);
    last_ = next_.size() - before;
}

void ProbeCacheRewrite::DropLast()
{
    if (!copying_) {
        // The records after it no longer follow in place.
        inPlace_ -= last_;
        StopKeepingInPlace();
    } else {
        next_.resize(next_.size() - last_);
    }
    // Only one record can be taken back; a second drop in a row removes nothing.
    last_ = 0;
}

bool ProbeCacheRewrite::Changed() const
{
    return copying_ || inPlace_ != old_.size() || !oldWhole_;
}

void ProbeCacheRewrite::Write()
{
    if (!Changed())
        return;
    std::string records = copying_ ? std::move(next_) : std::string(old_.substr(0, inPlace_));
    WriteProbeCacheLater([path = MadeProbeCachePath(), records = std::move(records)] {
        WriteProbeCache(path, records);
    });
}
