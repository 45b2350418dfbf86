#!/usr/bin/env bash
# Makes the bus tests' tracks into the folder $1: tone tracks of 3 s, one
# tagged with Japanese title, artist and album and a front cover picture
# (a small PNG drawn here), one without any tag, and one of 20 s to seek in.
# $2 is a Python that has mutagen.
set -euo pipefail
out="$1"
python="$2"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() {  # frequency name [seconds]
    sox -R -n -r 44100 -c 2 -b 16 "$tmp/$1.wav" synth "${3:-3}" sine "$1" gain -6
    lame --quiet --noreplaygain -b 128 --cbr "$tmp/$1.wav" "$out/$2"
}
tone 440 tagged.mp3
tone 660 plain.mp3
tone 880 "second track #2.mp3"
tone 550 long.mp3 20

"$python" - "$out/tagged.mp3" <<'PY'
import struct, sys, zlib
from mutagen.id3 import APIC, ID3, TALB, TIT2, TPE1

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

# A 4 x 4 red square.
rows = b"".join(b"\x00" + b"\xff\x00\x00" * 4 for _ in range(4))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
tags = ID3()
tags.add(TIT2(encoding=3, text="夜明けのテスト"))
tags.add(TPE1(encoding=3, text="こりんば楽団"))
tags.add(TALB(encoding=3, text="試験の記録"))
tags.add(APIC(encoding=3, mime="image/png", type=3, desc="表紙", data=png))
tags.save(sys.argv[1], v2_version=4)
PY
touch "$out/tracks.stamp"
