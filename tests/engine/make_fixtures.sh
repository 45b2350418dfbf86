#!/usr/bin/env bash
# Makes the engine's test fixtures into the folder given as $1: short tones and
# noise encoded with lame, a PCM WAV, an .rmp (MPEG audio in RIFF WAVE), FLAC,
# Ogg Vorbis and Opus, and the damaged files. Everything is generated, and the same on every run: sox
# dithers its 16-bit output with fresh random numbers unless told -R, and
# the damaged files' faults show or hide with the bits they damage.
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
sox -R -n -r 44100 -c 2 -b 16 "$tmp/lr.wav" synth 3 sine 440 sine 1000 gain -6
lame_q -b 128 --cbr --tt "Test Tone" --ta "KORIMBA Lab" "$tmp/lr.wav" cbr128.mp3

# Variable bit rate with a Xing/LAME header: tone plus noise bursts.
sox -R -n -r 44100 -c 2 -b 16 "$tmp/vbr.wav" synth 4 sine 440 synth 4 whitenoise amod 0.5 gain -6
lame_q -V 2 "$tmp/vbr.wav" vbr.mp3
# The same stream without its info frame: the length must be estimated.
lame_q -V 2 -t "$tmp/vbr.wav" vbr_noxing.mp3

# One second of stereo tone.
sox -R -n -r 44100 -c 2 -b 16 "$tmp/one.wav" synth 1 sine 440 gain -6
lame_q -b 128 --cbr "$tmp/one.wav" one_second.mp3

# Mono at 22.05 kHz, 48 kHz stereo.
sox -R -n -r 22050 -c 1 -b 16 "$tmp/m22.wav" synth 2 sine 440 gain -6
lame_q -b 64 --cbr -m m "$tmp/m22.wav" mono22.mp3
sox -R -n -r 48000 -c 2 -b 16 "$tmp/s48.wav" synth 2 sine 440 sine 1000 gain -6
lame_q -b 160 --cbr "$tmp/s48.wav" s48.mp3

# PCM WAV: 2 s stereo tone, and a full-scale 1 kHz tone for the spectrum.
sox -R -n -r 44100 -c 2 -b 16 pcm.wav synth 2 sine 440 sine 1000 gain -6
sox -R -n -r 44100 -c 2 -b 16 full1k.wav synth 2 sine 1000 gain -0.1
sox -R -n -r 44100 -c 2 -b 16 silence.wav trim 0 2
# A loud low tone: its own sample-to-sample steps are tiny, so any jump is a click.
sox -R -n -r 44100 -c 2 -b 16 loud80.wav synth 2 sine 80 gain -1
# Equalizer probes at -20 dBFS: band centres 310 Hz, 1 kHz and 3 kHz.
for f in 310 1000 3000; do
    sox -R -n -r 44100 -c 2 -b 16 "eq$f.wav" synth 2 sine $f gain -20
done
# All ten band centres at once, equally loud, their sum peaking at -10 dBFS: every
# band's tone can be read apart, and a boost of up to +12 dB in one band stays
# clear of the limiter.
tones=()
for f in 60 170 310 600 1000 3000 6000 12000 14000 16000; do
    sox -R -n -r 44100 -c 2 -b 32 -e floating-point "$tmp/band$f.wav" synth 2 sine $f
    tones+=("$tmp/band$f.wav")
done
sox -R -m "${tones[@]}" -b 16 eqbands.wav gain -n -10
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
# The same junk elsewhere: cutting into a frame's data, where libmpg123 takes
# false headers in the junk for frames.
junk_at() { head -c "$1" cbr128.mp3; junk 6000; tail -c +$(( $1 + 1 )) cbr128.mp3; }
junk_at 20000 > garbage_middle.mp3
for at in 23165 23587; do junk_at $at > "garbage_at_$at.mp3"; done
# A file holding nothing but an ID3v2 tag (10-byte header + frames).
lame_q -b 128 --tt "Only A Tag" --id3v2-only "$tmp/lr.wav" "$tmp/tagged.mp3"
tag_size=$(od -An -tu1 -j6 -N4 "$tmp/tagged.mp3" | awk '{print $1*2097152 + $2*16384 + $3*128 + $4 + 10}')
head -c "$tag_size" "$tmp/tagged.mp3" > id3only.mp3
# WAV whose header claims ten times the data it holds.
{ head -c 40 pcm.wav; le32 $((44100 * 4 * 20)); tail -c +45 pcm.wav; } > lying.wav
# WAV that is not PCM (IEEE float is not accepted as PCM).
sox -R -n -r 44100 -c 2 -e floating-point -b 32 float.wav synth 1 sine 440
# A high tone (7 kHz) left, 440 Hz right: reduction 2 decodes at 11.025 kHz,
# where the high tone cannot exist.
sox -R -n -r 44100 -c 2 -b 16 "$tmp/hilo.wav" synth 2 sine 7000 sine 440 gain -6
lame_q -b 192 --cbr --lowpass 20000 "$tmp/hilo.wav" hilo.mp3
# Tags. An ID3v2.3 frame: id, 32-bit size, two flag bytes, body (a file).
frame23() { printf '%s' "$1"; be32 "$(stat -c %s "$2")"; printf '\x00\x00'; cat "$2"; }
# An ID3v2 tag of the given major version over a file of frames, with padding.
id3v2_tag() { printf 'ID3'; byte "$1"; byte 0; byte 0; syncsafe32 $(( $(stat -c %s "$2") + $3 )); cat "$2"; head -c "$3" /dev/zero; }
# An ID3v1 text field: CP932 bytes of a UTF-8 text, padded with zero bytes.
v1_field() { local n; n=$(printf '%s' "$2" | iconv -f UTF-8 -t CP932 | wc -c); printf '%s' "$2" | iconv -f UTF-8 -t CP932; head -c $(( $1 - n )) /dev/zero; }
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# v2.3 with Latin-1 texts, a picture, lyrics and a comment, over plain audio.
{ byte 0; printf 'Old Title'; } > "$tmp/tit2"
{ byte 0; printf 'Old Artist'; } > "$tmp/tpe1"
{ byte 0; printf 'image/png\0'; byte 3; printf 'Cover\0'; junk 3000; } > "$tmp/apic"
{ byte 0; printf 'eng\0la la la'; } > "$tmp/uslt"
{ byte 0; printf 'eng\0Old comment'; } > "$tmp/comm"
{ frame23 TIT2 "$tmp/tit2"; frame23 TPE1 "$tmp/tpe1"; frame23 APIC "$tmp/apic"
  frame23 USLT "$tmp/uslt"; frame23 COMM "$tmp/comm"; } > "$tmp/frames23"
{ id3v2_tag 3 "$tmp/frames23" 256; cat one_second.mp3; } > v23_picture.mp3
# A Japanese tagger's ID3v2.3: CP932 bytes in frames declared Latin-1.
{ byte 0; cp932 '日本語のタイトル'; } > "$tmp/tit2_sjis"
{ byte 0; cp932 '歌手'; } > "$tmp/tpe1_sjis"
{ frame23 TIT2 "$tmp/tit2_sjis"; frame23 TPE1 "$tmp/tpe1_sjis"; } > "$tmp/frames_sjis"
{ id3v2_tag 3 "$tmp/frames_sjis" 0; cat one_second.mp3; } > sjis_v23.mp3
# ID3v1.1 alone, in CP932: title, artist, album, year, comment, track 7, genre 17.
{ cat one_second.mp3; printf 'TAG'; v1_field 30 '日本語のタイトル'; v1_field 30 '歌手'
  v1_field 30 'アルバム'; printf '2001'; v1_field 28 'コメント'; byte 0; byte 7; byte 17; } > cp932_v1.mp3
# An APEv2 tag's footer after the audio, as some taggers append one.
{ cat one_second.mp3; printf 'APETAGEX'; le32 2000; le32 32; le32 0; le32 0; head -c 8 /dev/zero; } > ape_footer.mp3
# Header flags for the stream report: CRCs, copyright, not original; MPEG
# 2.5 at 8 kHz.
lame_q -b 128 --cbr -p -c -o "$tmp/one.wav" crc_copyright.mp3
sox -R -n -r 8000 -c 1 -b 16 "$tmp/r8.wav" synth 1 sine 440 gain -6
lame_q -b 8 --cbr "$tmp/r8.wav" mpeg25.mp3
# FLAC, Ogg Vorbis and Opus of the PCM WAV's tones, titled in Japanese, where
# their encoders are installed (the tests that need them skip otherwise).
if command -v flac >/dev/null; then
    flac --silent -f -T "TITLE=フラックの曲" -T "ARTIST=歌手" -T "ALBUM=アルバム" \
        -T "TRACKNUMBER=3/9" -T "DATE=2024" -o tone.flac pcm.wav
    { printf 'fLaC'; junk 3000; } > damaged.flac
fi
if command -v oggenc >/dev/null; then
    oggenc --quiet --serial 7 -t "ヴォルビスの曲" -a "歌手" -o tone.ogg pcm.wav
    # Cut short, as a download that broke off: no last page tells the length.
    head -c 10000 tone.ogg > cut.ogg
fi
if command -v opusenc >/dev/null; then
    opusenc --quiet --serial 7 --title "オーパスの曲" --artist "歌手" pcm.wav tone.opus
fi
touch fixtures.stamp
