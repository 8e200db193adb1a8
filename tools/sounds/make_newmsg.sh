#!/usr/bin/env bash
# Makes the new-message sound of the tray list once; the result is committed as
# resources/data/sound/newmsg.wav. Remake it with: tools/sounds/make_newmsg.sh (needs sox).
# Two short sine tones (E6, then A6) with a soft fade: 16-bit mono PCM at 22050 Hz.
set -euo pipefail
out="$(dirname "$0")/../../resources/data/sound/newmsg.wav"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 22050 -c 1 -b 16 "$tmp/a.wav" synth 0.09 sine 1318.5 fade q 0.005 0.09 0.03 vol 0.5
sox -n -r 22050 -c 1 -b 16 "$tmp/b.wav" synth 0.16 sine 1760 fade q 0.005 0.16 0.08 vol 0.5
sox "$tmp/a.wav" "$tmp/b.wav" -e signed-integer "$out"
