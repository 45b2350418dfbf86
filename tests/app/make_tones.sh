#!/usr/bin/env bash
# Makes the tone tracks of the whole-program tests into the folder $1:
# tone_<hz>.mp3, each a sine of that frequency at half scale.
#   long tones (1 s):   440 and 880 Hz
#   a 6 s tone at 500 Hz, long enough for the clock to move
#   steps.mp3: 2 s each of 400, 700 and 1000 Hz, whose tone tells the place heard
#   short tones (0.4 s): 20 tones from 300 Hz in steps of 60 Hz
#   tone_660.flac and tone_990.opus (1 s), where flac and opusenc are installed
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
if command -v flac >/dev/null; then
    sox -R -n -r 44100 -c 2 -b 16 "$tmp/660.wav" synth 1 sine 660 gain -6
    flac --silent -f -o "$out/tone_660.flac" "$tmp/660.wav"
fi
if command -v opusenc >/dev/null; then
    sox -R -n -r 44100 -c 2 -b 16 "$tmp/990.wav" synth 1 sine 990 gain -6
    opusenc --quiet --serial 7 "$tmp/990.wav" "$out/tone_990.opus"
fi
for hz in 400 700 1000; do sox -R -n -r 44100 -c 2 -b 16 "$tmp/step$hz.wav" synth 2 sine $hz gain -6; done
sox "$tmp/step400.wav" "$tmp/step700.wav" "$tmp/step1000.wav" "$tmp/steps.wav"
lame --quiet --noreplaygain -b 128 --cbr "$tmp/steps.wav" "$out/steps.mp3"
touch "$out/tones.stamp"
