#!/usr/bin/env bash
# Makes the engine's test fixtures into the folder given as $1: short tones and
# noise encoded with lame, a PCM WAV, an .rmp (MPEG audio in RIFF WAVE) and the
# damaged files. Everything is generated, so the fixtures are deterministic
# apart from lame's own encoding.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
mkdir -p "$out"
cd "$out"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$here/../../tools/raw_bytes.sh"

# Deterministic junk: the same bytes on every run.
junk() { LC_ALL=C awk -v n="$1" 'BEGIN { srand(7); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'; }

lame_q() { lame --quiet --noreplaygain "$@"; }

# Stereo: 440 Hz left, 1000 Hz right, 3 s, at half scale.
sox -n -r 44100 -c 2 -b 16 "$tmp/lr.wav" synth 3 sine 440 sine 1000 gain -6
lame_q -b 128 --cbr --tt "Test Tone" --ta "KORIMBA Lab" "$tmp/lr.wav" cbr128.mp3

# Variable bit rate with a Xing/LAME header: tone plus noise bursts.
sox -n -r 44100 -c 2 -b 16 "$tmp/vbr.wav" synth 4 sine 440 synth 4 whitenoise amod 0.5 gain -6
lame_q -V 2 "$tmp/vbr.wav" vbr.mp3
# The same stream without its info frame: the length must be estimated.
lame_q -V 2 -t "$tmp/vbr.wav" vbr_noxing.mp3

# One second of stereo tone.
sox -n -r 44100 -c 2 -b 16 "$tmp/one.wav" synth 1 sine 440 gain -6
lame_q -b 128 --cbr "$tmp/one.wav" one_second.mp3

# Mono at 22.05 kHz, 48 kHz stereo.
sox -n -r 22050 -c 1 -b 16 "$tmp/m22.wav" synth 2 sine 440 gain -6
lame_q -b 64 --cbr -m m "$tmp/m22.wav" mono22.mp3
sox -n -r 48000 -c 2 -b 16 "$tmp/s48.wav" synth 2 sine 440 sine 1000 gain -6
lame_q -b 160 --cbr "$tmp/s48.wav" s48.mp3

# PCM WAV: 2 s stereo tone, and a full-scale 1 kHz tone for the spectrum.
sox -n -r 44100 -c 2 -b 16 pcm.wav synth 2 sine 440 sine 1000 gain -6
sox -n -r 44100 -c 2 -b 16 full1k.wav synth 2 sine 1000 gain -0.1
sox -n -r 44100 -c 2 -b 16 silence.wav trim 0 2
# A loud low tone: its own sample-to-sample steps are tiny, so any jump is a click.
sox -n -r 44100 -c 2 -b 16 loud80.wav synth 2 sine 80 gain -1
# Equalizer probes at -20 dBFS: band centres 60 Hz, 310 Hz, 1 kHz and 3 kHz.
for f in 60 310 1000 3000; do
    sox -n -r 44100 -c 2 -b 16 "eq$f.wav" synth 2 sine $f gain -20
done
# A track mastered to full scale: pink noise with a low and a high tone, its
# highest sample 0.1 dB under full scale. Seeded, so every run makes the same bytes.
sox -R -n -r 44100 -c 2 -b 16 loud.wav synth 1 pinknoise synth 1 sine mix 80 synth 1 sine mix 5000 \
    gain -n -0.1

# .rmp: the CBR stream inside a RIFF WAVE with format tag 0x55 (MPEG layer 3).
mp3_size=$(stat -c %s cbr128.mp3)
{
    printf 'RIFF'; le32 $((4 + 8 + 30 + 8 + mp3_size))
    printf 'WAVE'
    printf 'fmt '; le32 30
    le16 85; le16 2; le32 44100; le32 16000; le16 1; le16 0
    le16 12; le16 1; le32 2; le16 417; le16 1; le16 1393
    printf 'data'; le32 "$mp3_size"
    cat cbr128.mp3
} > wrapped.rmp

# Bad input.
: > empty.mp3
junk 20000 > random.mp3
head -c "$(( $(stat -c %s cbr128.mp3) / 2 ))" cbr128.mp3 > truncated.mp3
{ head -c 20000 cbr128.mp3; junk 6000; tail -c +20001 cbr128.mp3; } > garbage_middle.mp3
# A file holding nothing but an ID3v2 tag (10-byte header + frames).
lame_q -b 128 --tt "Only A Tag" --id3v2-only "$tmp/lr.wav" "$tmp/tagged.mp3"
tag_size=$(od -An -tu1 -j6 -N4 "$tmp/tagged.mp3" | awk '{print $1*2097152 + $2*16384 + $3*128 + $4 + 10}')
head -c "$tag_size" "$tmp/tagged.mp3" > id3only.mp3
# WAV whose header claims ten times the data it holds.
{ head -c 40 pcm.wav; le32 $((44100 * 4 * 20)); tail -c +45 pcm.wav; } > lying.wav
# WAV that is not PCM (IEEE float is not accepted as PCM).
sox -n -r 44100 -c 2 -e floating-point -b 32 float.wav synth 1 sine 440
# A high tone (7 kHz) left, 440 Hz right: reduction 2 decodes at 11.025 kHz,
# where the high tone cannot exist.
sox -n -r 44100 -c 2 -b 16 "$tmp/hilo.wav" synth 2 sine 7000 sine 440 gain -6
lame_q -b 192 --cbr --lowpass 20000 "$tmp/hilo.wav" hilo.mp3
touch fixtures.stamp
