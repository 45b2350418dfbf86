#!/usr/bin/env python3
"""Prints the tags of an MP3 file as name=value lines, read by mutagen (the
ID3v2 tag) and by a plain reading of the last 128 bytes (ID3v1 in CP932), so
that the engine's writes are checked by a reader that is not the engine."""
import hashlib
import sys

from mutagen.id3 import ID3, ID3NoHeaderError


def id3v2_lines(path):
    try:
        tag = ID3(path, translate=False, load_v1=False)
    except ID3NoHeaderError:
        return ["id3v2=none"]
    lines = ["id3v2=2.%d" % tag.version[1], "frames=" + ",".join(sorted({f.FrameID for f in tag.values()}))]
    for frame in tag.values():
        name = frame.FrameID
        if name == "APIC":
            lines.append("APIC.sha1=" + hashlib.sha1(frame.data).hexdigest())
        elif name in ("COMM", "USLT"):
            lines.append("%s[%s]=%s" % (name, frame.desc, frame.text if name == "USLT" else frame.text[0]))
        elif hasattr(frame, "text"):
            lines.append("%s=%s" % (name, "/".join(str(t) for t in frame.text)))
            lines.append("%s.encoding=%d" % (name, frame.encoding))
    return lines


def id3v1_lines(path):
    with open(path, "rb") as f:
        f.seek(0, 2)
        if f.tell() < 128:
            return ["id3v1=none"]
        f.seek(-128, 2)
        block = f.read(128)
    if block[:3] != b"TAG":
        return ["id3v1=none"]
    text = lambda b: b.split(b"\0")[0].decode("cp932").strip(" ")
    has_track = block[125] == 0 and block[126] != 0
    return ["id3v1=" + ("1.1" if has_track else "1.0"),
            "v1.title=" + text(block[3:33]), "v1.artist=" + text(block[33:63]),
            "v1.album=" + text(block[63:93]), "v1.year=" + text(block[93:97]),
            "v1.comment=" + text(block[97:125] if has_track else block[97:127]),
            "v1.track=%d" % (block[126] if has_track else -1), "v1.genre=%d" % block[127]]


for line in id3v2_lines(sys.argv[1]) + id3v1_lines(sys.argv[1]):
    print(line)
