#!/usr/bin/env bash
# make-library.sh N DIR
#
# Generates a synthetic, decodable music library of N files under DIR laid out
# as Artist/Album/NN - Title.ext (~10 tracks per album). Format mix by track
# count: ~85% MP3, ~7% OGG Vorbis, ~4% WAV, ~4% WMA (one format per album).
# Every file ends in a 128-byte ID3v1.1 "TAG" block. MP3s (80% of them) also
# carry an ID3v2.3 tag; OGG/WMA also carry their native Vorbis comment / ASF tags.
# A few names are awkward on purpose: apostrophes, spaces, &, brackets,
# non-ASCII UTF-8 (Latin, Greek, Cyrillic, CJK, emoji) and ~250-byte names.
# Only characters legal in Windows file names are used.
#
# Audio is encoded once per format and duration (2-5 s) into a template, then
# copied and re-tagged per file, so 10,000 files take seconds.
#
# Outputs next to DIR (not inside it, so scanners and `find DIR` see only audio):
#   DIR.manifest.tsv  one line per file: relpath fmt artist album title track year genre seconds bytes
#   DIR.stamp         generator version + N; a rerun with the same N is a no-op
#
# File names are unique across the whole tree (a real library's are, nearly), except that
# DUP_NAMES=F (a fraction, default 0) gives that share of files a name that another album
# already uses, as with "01 - Intro.mp3" in many albums. SEED=S picks another tree.
#
# (Copied from the shared bench tools; retries of a long name keep their
# " (k)" suffix, which the cut to 250 bytes used to drop: an endless loop.)
#
# Deterministic: the same N, SEED and DUP_NAMES always give the same tree and tags.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"

GEN_VERSION=2
SEED=${SEED:-0}
DUP_NAMES=${DUP_NAMES:-0}
[ $# -eq 2 ] || { echo "usage: $0 N DIR" >&2; exit 2; }
N=$1
DIR=${2%/}
[[ "$N" =~ ^[0-9]+$ ]] && [ "$N" -gt 0 ] || die "N must be a positive integer"
case "$DIR" in /*) ;; *) DIR="$PWD/$DIR" ;; esac
STAMP="$DIR.stamp"
MANIFEST="$DIR.manifest.tsv"
WANT="make-library v$GEN_VERSION n=$N seed=$SEED dup=$DUP_NAMES"

if [ -d "$DIR" ] && [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
    log "$DIR already holds $N files ($WANT); nothing to do"
    exit 0
fi
if [ -d "$DIR" ] && [ ! -f "$STAMP" ] && [ -n "$(ls -A "$DIR")" ]; then
    die "$DIR exists, is not empty and was not made by this script; refusing to touch it"
fi

need_pkgs ffmpeg lame python3 python3-mutagen

t0=$(now)
TMPL=$(mktemp -d /tmp/benchlib-tmpl.XXXXXX)
trap 'rm -rf "$TMPL"' EXIT

# --- templates: one encode per (format, duration) -------------------------
for d in 2 3 4 5; do
    f=$((220 + 110 * d))  # a different tone per duration
    src=(-f lavfi -i "sine=frequency=$f:sample_rate=44100:duration=$d"
         -f lavfi -i "anoisesrc=color=pink:amplitude=0.05:sample_rate=44100:duration=$d"
         -filter_complex "[0:a][1:a]amix=inputs=2:normalize=0,volume=0.6")
    ff=(ffmpeg -nostdin -hide_banner -loglevel error -y)
    "${ff[@]}" "${src[@]}" -ac 2 -c:a pcm_s16le "$TMPL/src$d.wav"
    lame --quiet --noreplaygain -b 128 "$TMPL/src$d.wav" "$TMPL/t$d.mp3"   # no tags, has Info frame
    "${ff[@]}" -i "$TMPL/src$d.wav" -map_metadata -1 -fflags +bitexact -c:a libvorbis -q:a 3 "$TMPL/t$d.ogg"
    "${ff[@]}" -i "$TMPL/src$d.wav" -map_metadata -1 -fflags +bitexact -ac 1 -ar 22050 -c:a pcm_s16le "$TMPL/t$d.wav"
    "${ff[@]}" -i "$TMPL/src$d.wav" -map_metadata -1 -fflags +bitexact -c:a wmav2 -b:a 64k "$TMPL/t$d.wma"
done

# --- tree + tags ------------------------------------------------------------
WORK="$DIR.tmp.$$"
rm -rf "$WORK"
mkdir -p "$WORK"
"$PY" - "$N" "$WORK" "$TMPL" "$MANIFEST.tmp" "$SEED" "$DUP_NAMES" <<'PYEOF'
import os, sys, random, shutil
from mutagen.oggvorbis import OggVorbis
from mutagen.asf import ASF

N, OUT, TMPL, MANIFEST = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
SEED, DUP = int(sys.argv[5]), float(sys.argv[6])
rng = random.Random(20240601 + N + 1000003 * SEED)
used_names = []          # file names given so far, in order
used_set = set()

# ID3v1 genre numbers (standard list) used here
GENRES = {0: "Blues", 1: "Classic Rock", 2: "Country", 7: "Hip-Hop", 8: "Jazz",
          13: "Pop", 14: "R&B", 16: "Reggae", 17: "Rock", 20: "Alternative",
          24: "Soundtrack", 26: "Ambient", 32: "Classical", 52: "Electronic",
          9: "Metal", 80: "Folk"}
ADJ = """Silent Electric Golden Broken Midnight Velvet Crimson Hollow Neon Paper
Wild Quiet Burning Frozen Lonely Distant Savage Gentle Restless Hidden Copper
Northern Sunday Plastic Crystal Rusty Lucky Blue Black White Little Secret""".split()
NOUN = """River Machine Garden Harbor Signal Echo Mirror Engine Shadow Lantern
Orchard Canyon Satellite Ocean Highway Thunder Circus Forest Desert Window
Parade Radio Comet Island Letter Season Kingdom Daydream Fever Station""".split()
FIRST = "Anna Ben Clara David Elena Frank Grace Hugo Iris Jonas Kate Leo Maya Nils Olga Paul Rosa Sam Tara Victor".split()
LAST = "Berg Carter Dunn Ellis Fischer Grant Hale Ivers Jansen Keller Lund Moreau Novak Ortiz Price Quinn Reyes Stone Tanaka Vogel".split()
VERB = "Falling Running Waiting Dancing Leaving Dreaming Breaking Calling Drifting Burning".split()

# Awkward names (all legal on Windows: none of < > : " / \ | ? *)
LONG = ("The Extraordinarily Long-Winded and Wholly Unnecessary Orchestra of "
        "Saint Bartholomew's Late-Night Rehearsal Society, Featuring Every Single "
        "Member of the Extended Family and Their Neighbours From Across the Valley")
SPECIAL_ARTISTS = ["Guns 'n' Kettles", "Sinéad Ó Briain", "Mötley Ångström",
                   "Zoë & the Ñandús", "Дмитрий Волков", "東京 Sound Factory",
                   "Λάμδα Quartet", "O'Malley's Kitchen Band", LONG,
                   "  Spaced   Out  ", "Beyoncé's Cousin (Live) [Remastered]", "DJ 🎵 Emoji"]
SPECIAL_ALBUMS = ["Rock 'n' Roll Ain't Noise", "Café del Mar, Vol. 3", "Für Elise & Friends",
                  "Песни о главном", "夜明けの歌", "100% Pure #1 Hits",
                  LONG + " - The Complete Sessions", "[Disc 2] (Bonus)"]
SPECIAL_TITLES = ["Don't Stop Believin'", "It's a Man's Man's World", "Ça plane pour moi",
                  "Ölüdeniz Sunrise", "Смысл жизни", "さくら (独唱)", "Ελπίδα",
                  "Naïve Mélodie", LONG + " (Extended Twelve-Inch Dub Version, Part One)",
                  "Track #9; Take 2, 50% slower", "Señor Niño's Piñata"]

BAD = set('<>:"/\\|?*') | {chr(c) for c in range(32)}

def safe(name, limit=250):
    """File-name-safe (Windows-legal) component of at most `limit` UTF-8 bytes."""
    s = "".join("_" if c in BAD else c for c in name).rstrip(". ")
    s = s or "_"
    b = s.encode("utf-8")[:limit]
    return b.decode("utf-8", "ignore").rstrip(". ") or "_"

def with_suffix(name, suffix, limit=250):
    """Like safe(), but the suffix always survives the cut, so retries differ."""
    return safe(name, limit - len(suffix.encode("utf-8"))) + suffix

def artist_name(i):
    if i % 3 == 1 and i // 3 < len(SPECIAL_ARTISTS):
        return SPECIAL_ARTISTS[i // 3]
    k = rng.random()
    if k < 0.4:
        return f"The {rng.choice(ADJ)} {rng.choice(NOUN)}s"
    if k < 0.7:
        return f"{rng.choice(FIRST)} {rng.choice(LAST)}"
    return f"{rng.choice(ADJ)} {rng.choice(NOUN)}"

def album_name():
    if rng.random() < 0.04:
        return rng.choice(SPECIAL_ALBUMS)
    return rng.choice([f"{rng.choice(ADJ)} {rng.choice(NOUN)}", f"{rng.choice(NOUN)}s",
                       f"Songs From the {rng.choice(NOUN)}", f"{rng.choice(VERB)} {rng.choice(NOUN)}"])

def title_name():
    if rng.random() < 0.03:
        return rng.choice(SPECIAL_TITLES)
    return rng.choice([f"{rng.choice(VERB)} {rng.choice(NOUN)}", f"{rng.choice(ADJ)} {rng.choice(NOUN)}",
                       f"The {rng.choice(NOUN)}", f"{rng.choice(NOUN)} of {rng.choice(NOUN)}s"])

def id3v1(title, artist, album, year, track, genre):
    def fld(s, n):
        return s.encode("latin-1", "replace")[:n].ljust(n, b"\0")
    return (b"TAG" + fld(title, 30) + fld(artist, 30) + fld(album, 30) + fld(str(year), 4)
            + fld("bench", 28) + b"\0" + bytes([track & 0xFF]) + bytes([genre]))

def id3v2_frame(fid, text):
    try:
        payload = b"\x00" + text.encode("latin-1")
    except UnicodeEncodeError:
        payload = b"\x01" + text.encode("utf-16")          # UTF-16 with BOM
    return fid.encode() + len(payload).to_bytes(4, "big") + b"\x00\x00" + payload

def id3v2(title, artist, album, year, track, ntracks, genre):
    body = b"".join([id3v2_frame("TIT2", title), id3v2_frame("TPE1", artist),
                     id3v2_frame("TALB", album), id3v2_frame("TRCK", f"{track}/{ntracks}"),
                     id3v2_frame("TYER", str(year)), id3v2_frame("TCON", GENRES[genre])])
    body += b"\0" * 256                                      # padding, as taggers leave
    n = len(body)
    size = bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
    return b"ID3\x03\x00\x00" + size + body

tmpl = {(fmt, d): open(os.path.join(TMPL, f"t{d}.{fmt}"), "rb").read()
        for fmt in ("mp3", "ogg", "wav", "wma") for d in (2, 3, 4, 5)}
TARGET = {"mp3": 0.85, "ogg": 0.07, "wav": 0.04, "wma": 0.04}
count = {k: 0 for k in TARGET}

# album sizes: 8..12 tracks (mean 10), last one trimmed to hit N exactly
sizes, total = [], 0
while total < N:
    s = min(rng.randint(8, 12), N - total)
    sizes.append(s)
    total += s

man = open(MANIFEST, "w", encoding="utf-8")
ai, artist_i = 0, 0
seen_dirs = set()
while ai < len(sizes):
    artist = artist_name(artist_i)
    artist_i += 1
    genre = rng.choice(list(GENRES))
    adir = safe(artist)
    for _ in range(rng.choice([1, 1, 2, 2, 3, 4])):
        if ai >= len(sizes):
            break
        ntr = sizes[ai]
        ai += 1
        album, year = album_name(), rng.randint(1962, 2024)
        bdir = safe(album)
        rel_dir = os.path.join(adir, bdir)
        k = 2
        while rel_dir in seen_dirs:                     # same artist, same album name
            rel_dir = os.path.join(adir, with_suffix(album, f" ({k})"))
            k += 1
        seen_dirs.add(rel_dir)
        os.makedirs(os.path.join(OUT, rel_dir))
        done = sum(count.values()) or 1                 # format furthest below target share
        fmt = max(TARGET, key=lambda f: TARGET[f] - count[f] / done)
        count[fmt] += ntr
        for t in range(1, ntr + 1):
            title = title_name()
            d = rng.choice((2, 3, 4, 5))
            ext = fmt
            if used_names and rng.random() < DUP:
                prev = rng.choice(used_names)           # a name another album already has
                stem = safe(prev.rsplit(".", 1)[0], 250 - len(ext) - 1)
            else:
                stem = safe(f"{t:02d} - {title}", 250 - len(ext) - 1)
                k = 2
                while f"{stem}.{ext}" in used_set:
                    stem = with_suffix(f"{t:02d} - {title}", f" ({k})", 250 - len(ext) - 1)
                    k += 1
            name = f"{stem}.{ext}"
            if name in set(os.listdir(os.path.join(OUT, rel_dir))):
                stem = with_suffix(stem, f" ({t})", 250 - len(ext) - 1)
                name = f"{stem}.{ext}"
            if name not in used_set:
                used_set.add(name)
                used_names.append(name)
            rel = os.path.join(rel_dir, name)
            path = os.path.join(OUT, rel)
            v1 = id3v1(title, artist, album, year, t, genre)
            if fmt == "mp3":
                head = id3v2(title, artist, album, year, t, ntr, genre) if rng.random() < 0.8 else b""
                with open(path, "wb") as f:
                    f.write(head + tmpl[(fmt, d)] + v1)
            else:
                with open(path, "wb") as f:
                    f.write(tmpl[(fmt, d)])
                if fmt == "ogg":
                    a = OggVorbis(path)
                    a["title"], a["artist"], a["album"] = title, artist, album
                    a["tracknumber"], a["date"], a["genre"] = str(t), str(year), GENRES[genre]
                    a.save()
                elif fmt == "wma":
                    a = ASF(path)
                    a["Title"], a["Author"], a["WM/AlbumTitle"] = title, artist, album
                    a["WM/TrackNumber"], a["WM/Year"], a["WM/Genre"] = str(t), str(year), GENRES[genre]
                    a.save()
                with open(path, "ab") as f:
                    f.write(v1)
            size = os.path.getsize(path)
            man.write("\t".join([rel, fmt, artist, album, title, str(t), str(year),
                                 GENRES[genre], str(d), str(size)]) + "\n")
man.close()
print(" ".join(f"{k}={v}" for k, v in count.items()), file=sys.stderr)
PYEOF

rm -rf "$DIR" "$STAMP"
mkdir -p "$(dirname "$DIR")"
mv "$WORK" "$DIR"
mv "$MANIFEST.tmp" "$MANIFEST"
echo "$WANT" > "$STAMP"
t1=$(now)
log "made $N files in $DIR ($(du -sh "$DIR" | cut -f1)) in $(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", b-a}') s"
