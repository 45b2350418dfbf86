#!/usr/bin/env python3
"""Writes the pet save file's key table: 18,168 bytes that scramble data.dat.

Run once by hand; the build compiles the committed table in and never runs
this script. The bytes come from SplitMix64 with a fixed seed, so running it
again gives the same table. Changing the seed or the size makes every
data.dat written so far unreadable: do not.

    pet/tools/make_key_table.py resources/pet/key_table.bin
"""

import sys

TABLE_SIZE = 18168
SEED = 0x4B4F52494D424131  # "KORIMBA1"
MASK64 = (1 << 64) - 1


def splitmix64(state):
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        yield z ^ (z >> 31)


def key_table():
    numbers = splitmix64(SEED)
    return bytes(next(numbers) >> 56 for _ in range(TABLE_SIZE))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_key_table.py OUTPUT")
    with open(sys.argv[1], "wb") as out:
        out.write(key_table())
