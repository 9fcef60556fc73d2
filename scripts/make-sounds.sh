#!/bin/sh
# Synthesises the game's and the menu's sound clips into assets/sounds/ with sox. The clips are
# committed; run this only to change them.
set -eu
out="$(dirname "$0")/../assets/sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
rate="-r 22050 -c 1 -b 16"

# A seed knocking on wood: a short damped pluck with a burst of filtered noise.
click() { # file pitch length gain
  sox -n $rate "$tmp/tone.wav" synth "$3" pluck "$2" fade q 0.001 "$3" "$3"
  sox -n $rate "$tmp/knock.wav" synth 0.012 brownnoise fade q 0.001 0.012 0.011 lowpass 2500
  sox -m -v 0.7 "$tmp/tone.wav" -v 0.4 "$tmp/knock.wav" "$1" lowpass 5000 gain -n "$4"
}

# One seed dropped into a pit.
click "$out/drop.wav" 780 0.07 -4
# A handful of seeds picked up: a few knocks close together.
click "$tmp/p1.wav" 690 0.06 -6
click "$tmp/p2.wav" 860 0.06 -8
click "$tmp/p3.wav" 740 0.06 -9
sox "$tmp/p2.wav" "$tmp/p2d.wav" pad 0.035
sox "$tmp/p3.wav" "$tmp/p3d.wav" pad 0.075
sox -m "$tmp/p1.wav" "$tmp/p2d.wav" "$tmp/p3d.wav" "$out/pickup.wav" gain -n -4
# A light tap on the board.
click "$out/touch.wav" 1200 0.05 -6
# A refused touch: two low, dull knocks.
click "$tmp/r1.wav" 240 0.08 -5
sox "$tmp/r1.wav" "$tmp/r2.wav" pad 0.11
sox -m "$tmp/r1.wav" "$tmp/r2.wav" "$out/refused.wav" lowpass 1500 gain -n -3

# Soft chimes: a sine with a faint upper partial and a long decay.
bell() { # file note length delay
  sox -n $rate "$1" synth "$3" sine "$2" synth "$3" sine mix "$2"+1200 fade p 0.005 "$3" "$3" pad "$4" gain -n -6
}
bell "$tmp/w1.wav" C5 1.2 0
bell "$tmp/w2.wav" E5 1.1 0.14
bell "$tmp/w3.wav" G5 1.0 0.28
bell "$tmp/w4.wav" C6 1.2 0.42
sox -m "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w3.wav" "$tmp/w4.wav" "$out/win.wav" reverb 30 remix - gain -n -3
bell "$tmp/d1.wav" G4 1.2 0
bell "$tmp/d2.wav" C5 1.2 0.25
sox -m "$tmp/d1.wav" "$tmp/d2.wav" "$out/draw.wav" reverb 30 remix - gain -n -4
# A low, falling tone.
sox -n $rate "$tmp/l1.wav" synth 1.1 sine 220-150 fade p 0.02 1.1 0.6
sox -n $rate "$tmp/l2.wav" synth 1.1 sine 110-75 fade p 0.02 1.1 0.6
sox -m -v 0.55 "$tmp/l1.wav" -v 0.4 "$tmp/l2.wav" "$out/lose.wav" lowpass 1200 gain -n -5

# Music: a gentle pentatonic melody of plucks over a quiet pad, 16 beats at 80 per minute,
# made to loop (the pad fades in and out over the whole loop's length and the last note decays
# before the end).
beat=0.75
melody="E4 G4 A4 C5 A4 G4 E4 D4 C4 D4 E4 G4 A4 G4 E4 D4"
i=0
for note in $melody; do
  sox -n $rate "$tmp/n$i.wav" synth 1.4 pluck "$note" fade q 0.005 1.4 1.3 gain -18
  i=$((i + 1))
done
files=""
j=0
while [ $j -lt $i ]; do
  sox "$tmp/n$j.wav" "$tmp/m$j.wav" pad "$(echo "$j * $beat" | bc)"
  files="$files $tmp/m$j.wav"
  j=$((j + 1))
done
length=$(echo "16 * $beat" | bc)
sox -m $files "$tmp/melody.wav" trim 0 "$length"
sox -n $rate "$tmp/pad.wav" synth "$length" sine C3 sine G3 tremolo 0.25 40 fade h 2 "$length" 2 gain -24
sox -m "$tmp/melody.wav" "$tmp/pad.wav" "$tmp/music.wav" reverb 40 remix - trim 0 "$length" gain -n -4 2>/dev/null
sox "$tmp/music.wav" -C 2 "$out/music.ogg"

# The menu's sounds: a tab sliding open (a short rising pair of knocks) and closing (falling).
click "$tmp/o1.wav" 620 0.06 -7
click "$tmp/o2.wav" 930 0.07 -6
sox "$tmp/o2.wav" "$tmp/o2d.wav" pad 0.06
sox -m "$tmp/o1.wav" "$tmp/o2d.wav" "$out/open-tab.wav" gain -n -5
click "$tmp/c1.wav" 930 0.06 -7
click "$tmp/c2.wav" 620 0.07 -6
sox "$tmp/c2.wav" "$tmp/c2d.wav" pad 0.06
sox -m "$tmp/c1.wav" "$tmp/c2d.wav" "$out/close-tab.wav" gain -n -5

# The menu's music: a calm loop of soft bells over a low pad, 16 beats at about 67 per minute.
beat=0.9
melody="A4 C5 D5 E5 D5 C5 A4 G4 A4 C5 D5 G5 E5 D5 C5 A4"
i=0
for note in $melody; do
  sox -n $rate "$tmp/b$i.wav" synth 1.6 sine "$note" fade p 0.01 1.6 1.4 gain -22
  i=$((i + 1))
done
files=""
j=0
while [ $j -lt $i ]; do
  sox "$tmp/b$j.wav" "$tmp/c$j.wav" pad "$(echo "$j * $beat" | bc)"
  files="$files $tmp/c$j.wav"
  j=$((j + 1))
done
length=$(echo "16 * $beat" | bc)
sox -m $files "$tmp/bells.wav" trim 0 "$length"
sox -n $rate "$tmp/menupad.wav" synth "$length" sine A2 sine E3 tremolo 0.2 35 fade h 2 "$length" 2 gain -24
sox -m "$tmp/bells.wav" "$tmp/menupad.wav" "$tmp/menu.wav" reverb 50 remix - trim 0 "$length" gain -n -5 2>/dev/null
sox "$tmp/menu.wav" -C 2 "$out/menu-music.ogg"
