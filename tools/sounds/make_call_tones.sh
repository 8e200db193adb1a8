#!/usr/bin/env bash
# Makes the call plug-in's tones and spoken prompts once; the results are committed in
# resources/bin/sound/. Remake them with: tools/sounds/make_call_tones.sh (needs sox and espeak-ng).
# All are 16-bit mono PCM at 8 kHz. Key tones are the DTMF pairs of their keys (dial0-9, dial10 "*",
# dial11 "#"); the call-out tone rings 1 s in 5 (450 Hz); the hang-up tone is three short beeps;
# the speaker test a rising chime; the prompts are Chinese sentences of our own wording.
set -euo pipefail
out="$(dirname "$0")/../../resources/bin/sound"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
wav=(-r 8000 -c 1 -b 16 -e signed-integer)

# The DTMF frequency pairs of 0-9, * and #.
low=(941 697 697 697 770 770 770 852 852 852 941 941)
high=(1336 1209 1336 1477 1209 1336 1477 1209 1336 1477 1209 1477)
for key in $(seq 0 11); do
  sox -n "${wav[@]}" "$out/dial$key.wav" synth 0.15 sine "${low[$key]}" sine "${high[$key]}" remix - \
    fade q 0.005 0.15 0.01 vol 0.4
done

sox -n "${wav[@]}" "$tmp/ring.wav" synth 1 sine 450 vol 0.4
sox -n "${wav[@]}" "$tmp/gap.wav" trim 0 4
sox "$tmp/ring.wav" "$tmp/gap.wav" "$out/callout.wav"

sox -n "${wav[@]}" "$tmp/beep.wav" synth 0.2 sine 450 vol 0.4
sox -n "${wav[@]}" "$tmp/pause.wav" trim 0 0.2
sox "$tmp/beep.wav" "$tmp/pause.wav" "$tmp/beep.wav" "$tmp/pause.wav" "$tmp/beep.wav" "$out/hangup.wav"

sox -n "${wav[@]}" "$out/sound_test.wav" synth 1.2 sine 523:1046 fade q 0.05 1.2 0.3 vol 0.4

speak() {
  espeak-ng -v cmn -s 150 -w "$tmp/speech.wav" "$2"
  sox "$tmp/speech.wav" "${wav[@]}" "$out/$1.wav"
}
speak payment_required "您的账户余额不足，无法完成呼叫。"
speak number_wrong "您拨打的号码有误，请核对后再拨。"
speak no_response "对方暂时无人接听，请稍后再拨。"
speak offline "对方暂时无法接通，请稍后再拨。"
speak busy "对方正忙，请稍后再拨。"
