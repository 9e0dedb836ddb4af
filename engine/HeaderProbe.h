// Our own readers of the four song formats' headers: the sample rate, the
// channels and the length, from a few hundred bytes at the head and tail of
// the file. They claim only files whose headers are plainly well formed and
// leave every other file to TagLib. Where the headers alone say more than
// plays, they check what is cheap to check, and their length is the one
// that plays: every link of a chained Ogg, the packets a cut WMA still
// holds. ASF files are the exception: TagLib would read the same header
// fields, so what ours refuse is refused (an encrypted file among them).
#pragma once

#include <string>

#include "engine/Probe.h"
#include "engine/SongBytes.h"

// Each fills SampleRate, Channels and LengthFrames and returns true when it
// recognises the file, whatever its rate but 0; false leaves `result` as it
// was.
bool ProbeMp3Headers(SongBytes& bytes, ProbeResult& result);
bool ProbeWavHeaders(SongBytes& bytes, ProbeResult& result);
bool ProbeOggVorbisHeaders(SongBytes& bytes, ProbeResult& result);
bool ProbeAsfHeaders(SongBytes& bytes, ProbeResult& result);

// The length of an MPEG audio file whose first frame does not follow its
// tags at once (junk or a damaged tag before it): the frames from the first
// run of chained frames within its first megabyte to the end of its audio.
// Fills SampleRate, Channels and LengthFrames; false, leaving `result` as it
// was, when there is no such run.
bool ProbeMp3Frames(SongBytes& bytes, ProbeResult& result);

// The raw ID3v1 block at the end of the file, when there is one.
void ReadId3v1(SongBytes& bytes, ProbeResult& result);

// The reader for `extension` (lower case), plus the ID3v1 block at the end.
// False when the extension has no reader or the reader does not recognise
// the file. A file it recognises at a rate no song has is refused with
// error 25: TagLib would read the same rate from the same header.
bool ProbeHeaders(SongBytes& bytes, const std::string& extension, ProbeResult& result);
