#!/usr/bin/env bash
# Makes the tone tracks of the whole-program tests into the folder $1:
# tone_<hz>.mp3, each a sine of that frequency at half scale.
#   long tones (1 s):   440 and 880 Hz
#   a 6 s tone at 500 Hz, long enough for the clock to move
#   steps.mp3: 2 s each of 400, 700 and 1000 Hz, whose tone tells the place heard
#   short tones (0.4 s): 20 tones from 300 Hz in steps of 60 Hz
set -euo pipefail
out="$1"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() {  # frequency seconds
    sox -R -n -r 44100 -c 2 -b 16 "$tmp/$1.wav" synth "$2" sine "$1" gain -6
    lame --quiet --noreplaygain -b 128 --cbr "$tmp/$1.wav" "$out/tone_$1.mp3"
}

tone 440 1
tone 880 1
tone 500 6
for i in $(seq 0 19); do tone $((300 + 60 * i)) 0.4; done
for hz in 400 700 1000; do sox -R -n -r 44100 -c 2 -b 16 "$tmp/step$hz.wav" synth 2 sine $hz gain -6; done
sox "$tmp/step400.wav" "$tmp/step700.wav" "$tmp/step1000.wav" "$tmp/steps.wav"
lame --quiet --noreplaygain -b 128 --cbr "$tmp/steps.wav" "$out/steps.mp3"
touch "$out/tones.stamp"
