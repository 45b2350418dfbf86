#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets into the folder given as $1, one
# folder per target. Everything is generated here (printf, sox, lame), small,
# so that the fuzzer starts from every kind of file each reader knows.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$here/../tools/raw_bytes.sh"
# The first byte of an input picks the target's options; the rest is the file.
seed() { local dir=$1 name=$2 first=$3 file=$4; mkdir -p "$dir"; { byte "$first"; cat "$file"; } > "$dir/$name"; }

# Settings: a file as the player writes it, one with a byte-order mark, CR
# line ends, quotes and odd sections. The settings target reads its first
# bytes as the key, section, name and value to write (FuzzedDataProvider).
mkdir -p settings
printf '\x00Option\\reduction\\2\\[Main]\r\nLeft=1500\r\nTop=-30\r\nWindowShade=False\r\nPlayMode=1\r\n[Option]\r\nreduction=1\r\nChannels=mono\r\nBitRate=48000\r\nFadeIn=ON\r\nFadeOut=off\r\nCDDrive=/media/cdrom\r\n' > settings/plain
printf '\x05Main\\Left\\"7"\\\xEF\xBB\xBF[ option ]\rChannels = "stereo"\r BitRate=\x27192000\x27\r[Main\rTop=1e9\rLeft=-2147483649\r' > settings/odd
printf '\x09\\\\\\x=y\n[]\n=\n[Option]]\nreduction\nCDDrive==\n[Option]\nFadeIn=ON\n' > settings/broken

# Playlists: files parted by "\n--8<--\n" become 0.m3u, 1.pls, 2.m3u, 3.pls
# in one folder; the first byte is the play mode.
mkdir -p playlist
sep='\n--8<--\n'
printf '\x00#EXTM3U\r\n#EXTINF:12,Title\r\na.mp3\r\n/abs/b.mp3\r\nsub\\c.mp3\r\n1.pls\r\n2.m3u\r\n'"$sep"'[playlist]\r\nFile2=two.mp3\r\nFile1=one.mp3\r\nTitle1=x\r\nLength1=3\r\nNumberOfEntries=2\r\nfile3 = ../three.mp3\r\nVersion=2\r\n'"$sep"'\xef\xbb\xbfutf8 \xe6\x9b\xb2.mp3\n0.m3u\n3.pls\n'"$sep"'[PlayList]\nFile1=3.pls\nFile9=\x8b\xc8.mp3\n' > playlist/nested
printf '\x01\x8b\xc8\x96\xbc.mp3\r\n\x82\xa0\x82\xa2.mp3\r\n  padded.mp3  \r\n\x00nul.mp3\r\n' > playlist/cp932
printf '\x02a.mp3\ra.mp3\rb.mp3\n\n#c\n0.m3u\n' > playlist/repeat

# The hand-over list: CR LF lines as senders write them, empty names, lone
# CR and LF, a last line without its end. The first byte: lines per take.
mkdir -p handover_list
printf '\x00/music/a.mp3\r\n\r\n/music/\xe6\x9b\xb2.mp3\r\n' > handover_list/plain
printf '\x03a\rb\nc\r\n\r\n\nd' > handover_list/mixed

# The pet: plain records (first byte odd), which the target gives their CRC
# and scrambles; and a raw file of the right size (first byte even).
mkdir -p pet_file
pet_plain() {  # seed level major1 major2 name
    le16 "$1"; byte "$2"; le16 "$3"; le16 "$4"
    printf '\x01\x02\x03\x04\x05\x07\x00\x00\x00\x00\x00'  # minor stats, carries
    printf '\x01\x05\x63'; printf '\x00%.0s' $(seq 12)     # items
    printf '%s' "$5"; printf '\x00%.0s' $(seq $((30 - ${#5})))
}
{ byte 1; pet_plain 1234 7 5000 10000 KORIMBA; } > pet_file/plain
{ byte 3; pet_plain 32767 255 0 1 '   '; } > pet_file/blank_name
{ byte 5; pet_plain 0 1 1 1 "$(printf '\x83\x58\x83\x89\x83\x43\x83\x80')"; } > pet_file/cp932_name
{ byte 0; printf '\xff%.0s' $(seq 73); } > pet_file/raw

# The command line: arguments parted by NUL.
mkdir -p command_line
printf '/etc/hostname\0two names.mp3\0  a  b  \0\0/tmp\0' > command_line/plain
printf '\xe6\x9b\xb2 \x8b\xc8\0-\0../x.m3u' > command_line/encodings

# Text and path helpers: the first byte is a character count.
mkdir -p path_helpers
printf '\x05\0\r\n /usr/../etc//hostname \0tail' > path_helpers/buffer
printf '\x03\x8b\xc8\x96\xbc\xe6\x9b\xb2\xc3\x28abcXYZ\xa0\x81\xfc\xfc' > path_helpers/encodings
printf '\x00./build/app/korimba' > path_helpers/relative

# mimeapps.list: as desktops write it, with CR LF, junk, doubled groups and a
# last line without its end. The first byte picks the type.
mkdir -p mimeapps_list
printf '\x00[Default Applications]\naudio/mpeg=vlc.desktop;mpv.desktop;\ntext/plain=gedit.desktop\n\n[Added Associations]\naudio/mpeg=vlc.desktop;\n' > mimeapps_list/plain
printf '\x01# mine\r\n[Default Applications]\r\naudio/x-rmp = a.desktop;korimba.desktop\r\n\xff\x01junk\r\n[Default Applications]\naudio/x-rmp=b;;\n[Removed Associations]' > mimeapps_list/odd
printf '\x02[Default Applications' > mimeapps_list/broken

# The engine: short MPEG streams of several kinds, PCM WAV of every width, an
# .rmp, FLAC, Ogg Vorbis and Opus, and files that are not audio. The first byte picks the options (see
# fuzz_engine_open.cpp): bits 0-2 output rate, 3-4 reduction, 5 mono, 6 end
# fade, 7 equalizer.
e=engine_open
sox -R -n -r 44100 -c 2 -b 16 "$tmp/s44.wav" synth 0.1 sine 440 sine 1000 gain -6
sox -R -n -r 22050 -c 1 -b 16 "$tmp/m22.wav" synth 0.1 sine 440 gain -6
sox -R -n -r 8000 -c 1 -b 16 "$tmp/m8.wav" synth 0.1 sine 440 gain -6
lame --quiet -b 32 --cbr --tt Title --ta Artist "$tmp/s44.wav" "$tmp/cbr.mp3"
lame --quiet -V 6 "$tmp/s44.wav" "$tmp/vbr.mp3"
lame --quiet -b 24 -m m --id3v1-only --tt "$(printf '\x8b\xc8')" "$tmp/m22.wav" "$tmp/mono.mp3"
lame --quiet -b 8 "$tmp/m8.wav" "$tmp/mpeg25.mp3"
seed $e cbr 0 "$tmp/cbr.mp3"
seed $e cbr_fade_eq $((0xc4)) "$tmp/cbr.mp3"
seed $e vbr_reduced $((0x0d)) "$tmp/vbr.mp3"
seed $e mono_id3v1 $((0x33)) "$tmp/mono.mp3"
seed $e mpeg25_192k 7 "$tmp/mpeg25.mp3"
for bits in 8 16 24 32; do
    sox -R -n -r 8000 -c 2 -b $bits "$tmp/w$bits.wav" synth 0.02 sine 440 gain -6
    seed $e "pcm$bits" $((bits / 8 + 0x20 * (bits == 24))) "$tmp/w$bits.wav"
done
sox -R -n -r 8000 -c 3 -b 16 "$tmp/c3.wav" synth 0.02 sine 440 sine 500 sine 600
seed $e pcm_3ch 5 "$tmp/c3.wav"
sox -R -n -r 8000 -c 1 -e floating-point -b 32 "$tmp/float.wav" synth 0.02 sine 440
seed $e float 0 "$tmp/float.wav"
# FLAC, Ogg Vorbis and Opus, where their encoders are installed.
if command -v flac >/dev/null; then
    flac --silent -f -o "$tmp/s44.flac" "$tmp/s44.wav" && seed $e flac 0 "$tmp/s44.flac"
fi
if command -v oggenc >/dev/null; then
    oggenc --quiet --serial 7 -o "$tmp/s44.ogg" "$tmp/s44.wav" && seed $e vorbis_mono $((0x20)) "$tmp/s44.ogg"
fi
if command -v opusenc >/dev/null; then
    opusenc --quiet --serial 7 "$tmp/s44.wav" "$tmp/s44.opus" && seed $e opus_eq $((0x84)) "$tmp/s44.opus"
fi
mp3_size=$(stat -c %s "$tmp/cbr.mp3")
{
    printf 'RIFF'; le32 $((4 + 8 + 30 + 8 + mp3_size)); printf 'WAVE'
    printf 'LIST'; le32 4; printf 'INFO'
    printf 'fmt '; le32 30
    le16 85; le16 2; le32 44100; le32 4000; le16 1; le16 0
    le16 12; le16 1; le32 2; le16 104; le16 1; le16 1393
    printf 'data'; le32 "$mp3_size"
    cat "$tmp/cbr.mp3"
} > "$tmp/wrapped.rmp"
seed $e rmp 1 "$tmp/wrapped.rmp"
{ printf 'RIFF'; le32 36; printf 'WAVEfmt '; le32 40; le16 65534; } > "$tmp/extensible"
seed $e riff_extensible 0 "$tmp/extensible"
{ printf 'ID3\x04\x00\x00\x00\x00\x00\x20TIT2\x00\x00\x00\x05\x00\x00\x03abc'; printf '\x00%.0s' $(seq 10); } > "$tmp/id3only"
seed $e id3_only 0 "$tmp/id3only"
printf '' > "$tmp/empty"
seed $e empty 0 "$tmp/empty"

# The tag module: the first byte picks which tags a write renews (bit 0
# ID3v1, bit 1 ID3v2); the rest is the file. Tags over a few frames of audio.
t=tag_reader
head -c 2000 "$tmp/cbr.mp3" | tail -c 1500 > "$tmp/frames"
frame23() { printf '%s' "$1"; be32 "$(stat -c %s "$2")"; printf '\x00\x00'; cat "$2"; }
{ printf '\x00'; printf 'Title'; } > "$tmp/tit2"
{ printf '\x01\xff\xfeT\x00i\x00'; } > "$tmp/tpe1"
{ printf '\x00eng\x00note'; } > "$tmp/comm"
{ printf '\x00(17)Rock'; } > "$tmp/tcon"
{ printf '\x00image/png\x00\x03\x00PNG'; } > "$tmp/apic"
{ frame23 TIT2 "$tmp/tit2"; frame23 TPE1 "$tmp/tpe1"; frame23 COMM "$tmp/comm"
  frame23 TCON "$tmp/tcon"; frame23 APIC "$tmp/apic"; } > "$tmp/frames23"
{ printf 'ID3\x03\x00\x00'; syncsafe32 "$(stat -c %s "$tmp/frames23")"; cat "$tmp/frames23" "$tmp/frames"; } > "$tmp/v23"
seed $t v23 3 "$tmp/v23"
{ printf 'ID3\x04\x00\x00'; syncsafe32 11; printf 'TIT2'; syncsafe32 1; printf '\x00\x00\x03'; cat "$tmp/frames"; } > "$tmp/v24"
seed $t v24 2 "$tmp/v24"
{ printf 'ID3\x03\x00\x80'; syncsafe32 12; printf 'TIT2\x00\x00\x00\x02\x00\x00\x00\xff\x00'; cat "$tmp/frames"; } > "$tmp/unsync"
seed $t unsynchronised 1 "$tmp/unsync"
{ cat "$tmp/frames"; printf 'TAG\x93\xfa\x96\x7b'; head -c 121 /dev/zero | tr '\0' ' '; printf '\x11'; } > "$tmp/v1"
seed $t id3v1_cp932 1 "$tmp/v1"
seed $t plain 3 "$tmp/frames"

touch seeds.stamp
