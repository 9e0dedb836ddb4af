// The audio engine as the rest of Tornalux calls it: streams on song files,
// play/pause/stop, byte positions, volume and pan, activity, output levels
// and the raw ID3v1 block. Written for Tornalux over FFmpeg, SDL2 and TagLib.
//
// Contract shared by every call:
// - Handles are 32-bit numbers; 0 means failure.
// - Every call sets the calling thread's error code (BASS_ErrorGetCode);
//   0 means success. The numbers are those of AudioErrorText.
// - Positions and lengths count bytes of decoded 16-bit PCM in the stream's
//   own sample rate and channel count.
// - Callers use one thread (the GUI thread); playback runs on the engine's
//   own threads.
#pragma once

#include <cstdint>

using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int;
using HSTREAM = DWORD;

struct ProbeResult;

// Error codes the program relies on.
enum : int {
    BASS_OK = 0,
    BASS_ERROR_MEM = 1,
    BASS_ERROR_FILEOPEN = 2,
    BASS_ERROR_DRIVER = 3,
    BASS_ERROR_HANDLE = 5,
    BASS_ERROR_FORMAT = 6,
    BASS_ERROR_POSITION = 7,
    BASS_ERROR_INIT = 8,
    BASS_ERROR_ALREADY = 14,
    BASS_ERROR_ILLTYPE = 19,
    BASS_ERROR_ILLPARAM = 20,
    BASS_ERROR_DEVICE = 23,
    BASS_ERROR_NOPLAY = 24,
    BASS_ERROR_FREQ = 25,
    BASS_ERROR_NOTAVAIL = 37,
    BASS_ERROR_FILEFORM = 41,
    BASS_ERROR_UNKNOWN = -1,
};

enum : DWORD {
    BASS_ACTIVE_STOPPED = 0,
    BASS_ACTIVE_PLAYING = 1,
    BASS_ACTIVE_STALLED = 2,
    BASS_ACTIVE_PAUSED = 3,
};

enum : DWORD {
    BASS_ATTRIB_VOL = 2,
    BASS_ATTRIB_PAN = 3,
};

constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_TAG_ID3 = 0;
constexpr DWORD BASS_SAMPLE_FX = 0x80;

// What BASS_GetInfo reports about the output.
struct BASS_INFO {
    DWORD freq = 0;      // output sample rate
    DWORD speakers = 0;  // output channels
    DWORD latency = 0;   // milliseconds
};

DWORD BASS_GetVersion();  // 0x0204xxxx: version 2.4
// device -1 opens the system's default output (SDL2) at `freq`.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, void* clsid);
BOOL BASS_GetInfo(BASS_INFO* info);
BOOL BASS_Free();  // stops and releases every stream and the output
int BASS_ErrorGetCode();

// mem must be 0 (files only); file is a UTF-8 path; offset and length 0.
// Flags 0 and BASS_SAMPLE_FX are accepted. Opens no decoder: the file is
// probed for its format and length and its ID3v1 block is read.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// BASS_StreamCreateFile(0, file, 0, 0, 0) for a file whose probe was made
// ahead of time (engine/ProbeAhead.h): the same stream or the same error,
// without reading the file again.
HSTREAM StreamCreateProbed(const char* file, const ProbeResult& probe);
// The probe's length until the stream plays. While it plays, never less
// than what its decoder has delivered; once the decoder reached the end of
// the file, exactly what it delivered. The stream keeps the last length
// its play found.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds);
// BASS_TAG_ID3: the 128-byte ID3v1 block; nullptr and error 37 when the file
// has none. The block is valid until the next stream is made, the next call
// for another stream's block, or BASS_Free: read it right away. The block of
// the stream made last comes from its probe; any other is read again from
// the file.
const char* BASS_ChannelGetTags(DWORD handle, DWORD tags);
// Stops the stream if it sounds (a song prepared to follow it, or that it
// was to follow, is dropped) and releases it. Its handle is never handed
// out again during the run: every later call with it fails with error 5.
BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
// The channel's state:
//   never played, stopped, or played to its end      -> 0 stopped
//   playing, the next frames not yet decoded          -> 2 stalled
//   paused                                            -> 3 paused
//   otherwise                                         -> 1 playing
// Play returns at once: the decoder thread opens the file and decodes its
// first frames, and it sounds once they are in. Until then it reads as
// playing from where it starts, with level 0; only a decoder falling behind
// the output makes a stall. A file that can no longer be opened ends the
// stream at once, as a song with no frames.
DWORD BASS_ChannelIsActive(DWORD handle);
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
// Peak of all the sound sent out since the previous call for the channel
// (since it started, for the first one): left in the low 16 bits, right in
// the high 16 bits, each 0..32768; 0xFFFFFFFF when the channel is not
// playing. Each call, also one while paused, starts a new span, so no burst
// goes unseen however far apart the calls are; when nothing was sent since
// the previous call, the answer is the same as then.
DWORD BASS_ChannelGetLevel(DWORD handle);

// Beyond the BASS calls, gapless continuation: `next` is to start at the
// frame after the last one of `playing`. Once `playing` sounds within its
// last 1.5 seconds (or its decoder has reached the end), the decoder thread
// opens `next` and decodes its first ringful, and the output starts it
// right after the last frame of `playing`, if it is ready by then.
// `playing` still reads as stopped once its last frame is out, and `next`
// as not started. BASS_ChannelPlay(next, 1) then keeps that sound going,
// its position counted from its first frame, instead of starting anew; a
// pause, stop or seek of either stream, a play of any other, or a call for
// another pair drops the prepared song, and nothing more of it sounds.
// Asking again for the same pair changes nothing. Returns 1 once prepared;
// 0 with error 5 for a bad handle, 24 when `playing` does not sound (or is
// paused or seeking), 37 while it is not yet near its end.
BOOL EngineFollowWith(DWORD playing, DWORD next);

// Beyond the BASS calls, the engine's sends: after each batch of frames the
// output mixed while at least one stream played in it (not paused, not
// ended), the batch that sends a stream's last frame included, the sound
// descriptor becomes readable, once for as many batches as come before
// EngineTakeSound. The output thread only sets a flag and writes to it, so
// the thread that polls it gets the notice with no lock of the engine held.
// Both last across BASS_Init and BASS_Free; neither takes a lock.
int EngineSoundDescriptor();
// Whether a batch sounded since the last call; the descriptor is read empty.
bool EngineTakeSound();
