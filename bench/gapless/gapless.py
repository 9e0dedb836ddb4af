#!/usr/bin/python3
"""Songs and analysis for bench-gapless.sh.

  gapless.py songs DIR                  write the songs into DIR, their list
                                        into DIR.manifest.tsv; prints how many
                                        seconds they last, rounded up
  gapless.py analyse DIR RATE LABEL=RAW...
                                        compare recordings (raw s16le stereo at
                                        RATE) with the songs' full decodes
  gapless.py --self-test                the analysis on recordings made here
                                        with known gaps, cuts and clicks

The songs are pieces of one continuous signal cut at the song boundaries, so
that played back to back they sound as one: any silence, cut or click at a
join is audible and shows in the recording. The signal is a tone whose pitch
swings (frequency modulated) over two steady tones of unrelated pitch, which
keeps any short piece of it unlike every other piece near it: a song is found
in a recording by correlation without mistaking one period for the next.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

# format, sample rate, channels, seconds, encoder options. Every pair of
# neighbours changes format, and most change the rate or the channels.
SONGS = [
    ("wav", 44100, 2, 2.0, []),
    ("mp3", 44100, 2, 2.0, ["-b", "128"]),        # lame CBR: LAME/Info header
    ("ogg", 44100, 2, 1.5, ["-q:a", "5"]),
    ("wav", 48000, 1, 1.5, []),
    ("wma", 44100, 2, 2.0, ["-b:a", "128k"]),
    ("mp3", 48000, 1, 1.5, ["-V", "4"]),          # lame VBR: LAME/Xing header
    ("wav", 48000, 2, 1.5, []),
    ("ogg", 48000, 1, 1.5, ["-q:a", "4"]),
    ("wav", 44100, 1, 2.0, []),
]

# Where the first song starts in the signal: chosen so that the signal is far
# from zero at every join, where a gap then makes a step as well.
FIRST_START = 3.35

TEMPLATE_MS = 100    # the piece from a song's middle looked for in a recording
SEARCH_BEFORE_MS = 30
SEARCH_AFTER_MS = 700
MIN_MATCH = 0.9      # normalized correlation below this: the song is not there
MATCH_TOLERANCE = 0.1  # of the song's peak: a recorded sample that far off is wrong
MATCH_RUN_MS = 1     # a song sounds right from where this long a run is right
JUMP_WINDOW_MS = 5   # either side of a join

GAP_LIMIT_MS = 1.0
LOST_LIMIT_MS = 1.0
TOTAL_LIMIT_MS = 20.0
JUMP_LIMIT = 1.5     # largest step at a join over the same in the joined decodes


def signal(t):
    """The continuous signal at times t (seconds), one channel."""
    fm, centre, swing = 1.7, 620.0, 180.0
    phase = centre * t - swing / (2 * np.pi * fm) * np.cos(2 * np.pi * fm * t)
    return (0.30 * np.sin(2 * np.pi * phase) + 0.18 * np.sin(2 * np.pi * 347.3 * t)
            + 0.12 * np.sin(2 * np.pi * 1013.9 * t))


def song_name(i, song):
    fmt, rate, channels = song[:3]
    return "%02d-%s-%gk-%s.%s" % (i + 1, fmt, rate / 1000, "mono" if channels == 1 else "stereo", fmt)


def label(song):
    fmt, rate, channels = song[:3]
    return "%s %gk %s" % (fmt, rate / 1000, "mono" if channels == 1 else "stereo")


def song_samples(start, seconds, rate, channels):
    """The song's piece of the signal at its own rate, shape (frames, channels)."""
    frames = round(seconds * rate)
    x = signal(start + np.arange(frames) / rate)
    return np.repeat(x[:, None], channels, axis=1)


def write_wav(path, samples, rate):
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(samples.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def make_songs(folder):
    os.makedirs(folder, exist_ok=True)
    start = FIRST_START
    manifest = []
    for i, song in enumerate(SONGS):
        fmt, rate, channels, seconds, options = song
        name = song_name(i, song)
        path = os.path.join(folder, name)
        samples = song_samples(start, seconds, rate, channels)
        start += seconds
        if fmt == "wav":
            write_wav(path, samples, rate)
        else:
            with tempfile.NamedTemporaryFile(suffix=".wav", dir=folder) as tmp:
                write_wav(tmp.name, samples, rate)
                if fmt == "mp3":
                    command = ["lame", "--quiet", "-m", "m" if channels == 1 else "j",
                               *options, tmp.name, path]
                else:
                    codec = {"ogg": "libvorbis", "wma": "wmav2"}[fmt]
                    command = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", tmp.name,
                               "-c:a", codec, *options, path]
                subprocess.run(command, check=True)
        # relative path, format, artist, album, title, track, year
        manifest.append("\t".join([name, fmt, "Gapless", "Joins", label(song), str(i + 1), "2024"]))
    with open(folder.rstrip("/") + ".manifest.tsv", "w") as f:
        f.write("\n".join(manifest) + "\n")
    return start - FIRST_START


def decode(path, rate):
    """The file's full decode by ffmpeg as floats (frames, 2) at rate, with
    ffmpeg's stereo for a mono file (both players give a mono song the same
    3 dB less on each channel), and its length in seconds at its own rate."""
    command = ["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le", "-c:a", "pcm_f32le"]
    native = subprocess.run(command + ["-ac", "1", "pipe:"], check=True, capture_output=True).stdout
    native_rate = int(subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate",
         "-of", "csv=p=0", path], check=True, capture_output=True, text=True).stdout.split(",")[0])
    raw = subprocess.run(command + ["-ar", str(rate), "-ac", "2", "pipe:"],
                         check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, "<f4").reshape(-1, 2).astype(np.float64)
    return samples, len(native) / 4 / native_rate


class Song:
    """One song's full decode: its length in seconds at its own rate, and its
    samples at the recording's rate on two channels."""

    def __init__(self, name, seconds, samples):
        self.name = name
        self.seconds = seconds
        self.samples = samples

    @classmethod
    def from_file(cls, path, name, rate):
        samples, seconds = decode(path, rate)
        return cls(name, seconds, samples)


def sounding(x, threshold):
    """First and last index where either channel exceeds threshold, or None."""
    loud = np.flatnonzero(np.max(np.abs(x), axis=1) > threshold)
    return (loud[0], loud[-1]) if len(loud) else None


def best_match(haystack, needle):
    """Offset in haystack where needle fits best, by normalized correlation,
    and that correlation."""
    if len(haystack) < len(needle):
        return 0, 0.0
    size = 1 << int(np.ceil(np.log2(len(haystack) + len(needle))))
    corr = np.fft.irfft(np.fft.rfft(haystack, size) * np.conj(np.fft.rfft(needle, size)), size)
    corr = corr[:len(haystack) - len(needle) + 1]
    energy = np.concatenate([[0.0], np.cumsum(haystack * haystack)])
    window = energy[len(needle):] - energy[:-len(needle)]
    norm = np.sqrt(np.maximum(window, 1e-12) * np.dot(needle, needle))
    score = corr / norm
    best = int(np.argmax(score))
    return best, float(score[best])


def first_right(wrong, run):
    """Index from which run samples in a row are right (len(wrong) if none)."""
    right = np.concatenate([[0], np.cumsum(~wrong)])
    runs = np.flatnonzero(right[run:] - right[:-run] == run)
    return int(runs[0]) if len(runs) else len(wrong)


def largest_step(x):
    """Largest change from one sample to the next on either channel."""
    return float(np.max(np.abs(np.diff(x, axis=0)))) if len(x) > 1 else 0.0


class Result:
    def __init__(self):
        self.starts = []      # where each song's first sample falls in the recording
        self.levels = []      # each song's level in the recording
        self.lost = []        # (ms at the start, ms at the end) of each song not sounding as decoded
        self.gaps_ms = []     # at each join
        self.lost_ms = []     # at each join: the end of one song and the start of the next
        self.jumps = []       # at each join
        self.gain = None
        self.total_ms = None
        self.missing = None   # index of the first song not found


def analyse(songs, recording, rate):
    """Finds each song of songs (a list of Song) in recording (frames x 2
    floats at rate) and measures each join and the total length.

    A song is found by a piece of its middle, near where the one before it
    ended. Where it starts and ends sounding is where the recording, taken
    at the song's level, begins and ceases to follow its decode; the gap at
    a join is the time between the one song's last right sample and the
    next song's first."""
    result = Result()
    ms = rate / 1000.0
    joined = np.concatenate([s.samples for s in songs])
    peak = float(np.max(np.abs(joined)))
    mono = recording.mean(axis=1)
    run = int(MATCH_RUN_MS * ms)
    begins, ends = [], []

    # The first song: near the recording's first sound, whatever its level.
    first = sounding(recording, 0.05 * float(np.max(np.abs(recording))))
    if first is None:
        result.missing = 0
        return result
    lo, hi = first[0] - int(200 * ms), first[0] + int(100 * ms)
    for i, song in enumerate(songs):
        n = len(song.samples)
        middle = (n - int(TEMPLATE_MS * ms)) // 2
        needle = song.samples[middle:middle + int(TEMPLATE_MS * ms)].mean(axis=1)
        lo = max(0, lo)
        offset, match = best_match(mono[lo + middle:hi + middle + len(needle)], needle)
        got = recording[lo + offset:lo + offset + n]
        if match < MIN_MATCH or len(got) < n:
            result.missing = i
            break
        start = lo + offset
        core = slice(n // 4, 3 * n // 4)
        level = float(np.sum(got[core] * song.samples[core]) / np.sum(song.samples[core] ** 2))
        wrong = np.max(np.abs(got / level - song.samples), axis=1) > \
            MATCH_TOLERANCE * np.max(np.abs(song.samples))
        lost_start = first_right(wrong[:n // 2], run)
        lost_end = first_right(wrong[n // 2:][::-1], run)
        result.starts.append(start)
        result.levels.append(level)
        result.lost.append((lost_start / ms, lost_end / ms))
        # The last right sample of the song, and the first.
        ends.append(start + n - lost_end)
        begins.append(start + lost_start)
        lo, hi = start + n - int(SEARCH_BEFORE_MS * ms), start + n + int(SEARCH_AFTER_MS * ms)

    found = len(result.starts)
    result.gain = float(np.median(result.levels)) if result.levels else 1.0
    boundaries = np.cumsum([len(s.samples) for s in songs])
    window = int(JUMP_WINDOW_MS * ms)
    for i in range(found - 1):
        end, begin = ends[i], begins[i + 1]
        result.gaps_ms.append((begin - end) / ms)
        result.lost_ms.append(result.lost[i][1] + result.lost[i + 1][0])
        got = recording[max(0, min(end, begin) - window):max(end, begin) + window] / result.gain
        ref = joined[boundaries[i] - window:boundaries[i] + window]
        result.jumps.append(largest_step(got) / max(largest_step(ref), 1e-9))

    if found == len(songs):
        recorded = sounding(recording, 0.05 * peak * result.gain)
        reference = sounding(joined, 0.05 * peak)
        result.total_ms = ((recorded[1] - recorded[0]) - (reference[1] - reference[0])) / ms
    return result


def verdicts(result):
    """PASS/FAIL of the three requirements for one result."""
    complete = result.missing is None
    # Gaps are measured in whole samples: one of exactly the limit passes.
    gaps = complete and all(abs(g) <= GAP_LIMIT_MS + 1e-6 for g in result.gaps_ms)
    total = complete and abs(result.total_ms) <= TOTAL_LIMIT_MS
    joins = complete and all(j <= JUMP_LIMIT for j in result.jumps) and \
        all(lost <= LOST_LIMIT_MS + 1e-6 for lost in result.lost_ms)
    return gaps, total, joins


def report(songs, results):
    """Prints the table; results is a list of (label, Result)."""
    width = max(len(s.name) for s in songs) * 2 + 4
    print("%-4s %-*s" % ("join", width, "") + "".join("  %-26s" % name for name, _ in results))
    print("%-4s %-*s" % ("", width, "from -> to") +
          "".join("  %8s %8s %8s" % ("gap ms", "lost ms", "jump") for _ in results))
    for i in range(len(songs) - 1):
        line = "%-4d %-*s" % (i + 1, width, songs[i].name + " -> " + songs[i + 1].name)
        for _, r in results:
            if i < len(r.gaps_ms):
                line += "  %8.2f %8.2f %7.2fx" % (r.gaps_ms[i], r.lost_ms[i], r.jumps[i])
            else:
                line += "  %8s %8s %8s" % ("-", "-", "-")
        print(line)
    print()
    print("gap: from the last sample of one song that sounds as decoded to the first of the next")
    print("lost: the end of the one and the start of the other that did not sound as decoded")
    print("jump: largest sample step within %d ms of the join, over the same in the joined decodes"
          % JUMP_WINDOW_MS)
    print()
    print("sum of the songs' full decodes: %.3f s" % sum(s.seconds for s in songs))
    for name, r in results:
        if r.missing is not None:
            print("%s: song %d (%s) not found in the recording" % (name, r.missing + 1, songs[r.missing].name))
        else:
            print("%s: sounding length minus that sum %+.2f ms; lost %.2f ms at the first song's start, "
                  "%.2f ms at the last one's end; level %.3f (songs %.3f-%.3f)"
                  % (name, r.total_ms, r.lost[0][0], r.lost[-1][1], r.gain, min(r.levels), max(r.levels)))
    print()
    rows = ["every gap at most %g ms (either way)" % GAP_LIMIT_MS,
            "total within %g ms of the sum" % TOTAL_LIMIT_MS,
            "joins as decoded: lost <= %g ms, jump <= %gx" % (LOST_LIMIT_MS, JUMP_LIMIT)]
    print("%-44s" % "requirement" + "".join("  %8s" % name for name, _ in results))
    marks = [verdicts(r) for _, r in results]
    for k, text in enumerate(rows):
        print("%-44s" % text + "".join("  %8s" % ("PASS" if m[k] else "FAIL") for m in marks))


def read_recording(path):
    raw = np.fromfile(path, "<i2")
    return raw[:len(raw) // 2 * 2].reshape(-1, 2).astype(np.float64) / 32768.0


def run_analysis(folder, rate, recordings):
    rate = int(rate)
    songs = [Song.from_file(os.path.join(folder, song_name(i, s)), label(s), rate)
             for i, s in enumerate(SONGS)]
    results = []
    for entry in recordings:
        name, path = entry.split("=", 1)
        recording = read_recording(path)
        result = analyse(songs, recording, rate)
        if result.missing == 0:
            print("%s: no sound found in %s (%.1f s recorded)" % (name, path, len(recording) / rate),
                  file=sys.stderr)
            return 1
        results.append((name, result))
    report(songs, results)
    return 0


def self_test():
    """Recordings built here from the signal itself, with known faults at
    known joins, must come out with those figures and no others."""
    rate = 48000
    start, songs = FIRST_START, []
    for s in SONGS:
        seconds, channels = s[3], s[2]
        # The ideal resampling of the song is the signal taken at the
        # recording's rate over the same span; mono 3 dB down, as ffmpeg's.
        level = 1.0 if channels == 2 else math.sqrt(0.5)
        songs.append(Song(label(s), seconds, level * song_samples(start, seconds, rate, 2)))
        start += seconds

    def ms_samples(ms):
        return round(ms * rate / 1000)

    def record(faults, gain=0.5):
        """faults: {song index: (kind, ms)} at the join before that song:
        "gap" silence inserted, "cut" the start of the song dropped, "lost"
        the end of the song before it dropped, "hush" the end of the song
        before it silenced, "click" a step on its first sample."""
        rng = np.random.default_rng(1)
        parts = [np.zeros((ms_samples(300), 2))]
        for i, song in enumerate(songs):
            kind, amount = faults.get(i, ("none", 0))
            samples = song.samples.copy()
            if kind == "gap":
                parts.append(np.zeros((ms_samples(amount), 2)))
            elif kind == "cut":
                samples = samples[ms_samples(amount):]
            elif kind == "lost":
                parts[-1] = parts[-1][:-ms_samples(amount)]
            elif kind == "hush":
                parts[-1] = parts[-1].copy()
                parts[-1][-ms_samples(amount):] = 0
            elif kind == "click":
                samples[0] += 0.4
            parts.append(samples)
        parts.append(np.zeros((rate, 2)))
        x = gain * np.concatenate(parts)
        x += rng.normal(0, 1e-4, x.shape)
        return np.round(x * 32767) / 32768.0

    checks, failures = [], []

    def check(what, value, wanted, tolerance=0.03):
        checks.append(what)
        if value is None or abs(value - wanted) > tolerance:
            print("  WRONG: %s is %s, not %g" % (what, value, wanted))
            failures.append(what)

    # song index: fault, then the gap, lost ms and jump wanted at its join
    faults = {2: ("gap", 5.0), 4: ("gap", 1.0), 5: ("hush", 3.0), 6: ("click", 0),
              7: ("cut", 0.7), 8: ("lost", 2.0)}
    wanted = {2: (5.0, 0.0, True), 4: (1.0, 0.0, True), 5: (3.0, 3.0, True), 6: (0.0, 0.0, True),
              7: (0.0, 0.7, True), 8: (0.0, 2.0, True)}
    print("self-test: a recording with a 5 ms and a 1 ms gap, 3 ms of a song's end silenced, a click,")
    print("0.7 ms of a song's start and 2 ms of another's end left out; and one without faults")
    faulty = analyse(songs, record(faults), rate)
    clean = analyse(songs, record({}, gain=0.8), rate)
    report(songs, [("faulty", faulty), ("clean", clean)])
    for j in range(1, len(songs)):
        gap, lost, jump = wanted.get(j, (0.0, 0.0, False))
        check("faulty join %d gap ms" % j, faulty.gaps_ms[j - 1], gap)
        check("faulty join %d lost ms" % j, faulty.lost_ms[j - 1], lost)
        check("faulty join %d jump seen" % j, faulty.jumps[j - 1] > JUMP_LIMIT, jump, 0)
        check("clean join %d gap ms" % j, clean.gaps_ms[j - 1], 0.0)
        check("clean join %d lost ms" % j, clean.lost_ms[j - 1], 0.0)
        check("clean join %d jump ratio" % j, clean.jumps[j - 1], 1.0, 0.05)
    check("faulty total ms", faulty.total_ms, 5.0 + 1.0 - 0.7 - 2.0, 0.05)
    check("faulty level", faulty.gain, 0.5, 0.005)
    check("clean total ms", clean.total_ms, 0.0, 0.05)
    # The verdicts (gaps, total, joins) at and just past each limit.
    for text, faults, wanted_verdicts in [
            ("a 1 ms gap", {1: ("gap", 1.0)}, (True, True, False)),
            ("a 1.1 ms gap", {1: ("gap", 1.1)}, (False, True, False)),
            ("a 25 ms gap", {1: ("gap", 25.0)}, (False, False, False)),
            # Here a 1 ms cut happens to leave no jump, which shows the limit on its own.
            ("1 ms lost", {1: ("lost", 1.0)}, (True, True, True)),
            ("1.1 ms lost", {1: ("lost", 1.1)}, (True, True, False)),
            ("none", {}, (True, True, True))]:
        case = analyse(songs, record(faults), rate)
        check("verdicts of %s as wanted" % text, verdicts(case) == wanted_verdicts, 1, 0)
    # A recording that ends before the last song is incomplete, not a pass.
    short = record({})[:ms_samples(300) + len(songs[0].samples) + len(songs[1].samples)]
    check("cut-off recording: first missing song", analyse(songs, short, rate).missing, 2, 0)
    print("self-test: %d of %d checks passed" % (len(checks) - len(failures), len(checks)))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) == 3 and argv[1] == "songs":
        print("%d" % math.ceil(make_songs(argv[2])))
        return 0
    if len(argv) >= 5 and argv[1] == "analyse":
        return run_analysis(argv[2], argv[3], argv[4:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
