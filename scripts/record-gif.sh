#!/usr/bin/env bash
# Records the bot playing under a virtual display and makes an animated GIF of a stretch of it.
#   scripts/record-gif.sh [OUT.gif]          (default docs/autoplay-level1.gif)
# Settings by environment: BUILD (build), LEVELS (1), SEED (1), FROM (game seconds into the run the clip
# starts, 9: the end of the start-up screen), LENGTH (seconds of the clip, 12), FPS (10),
# WIDTH (640 pixels), ADS (the ad network's answers, nofill: no full-screen advertisement covers the
# completion screen), FRAMES (the recording's directory, $BUILD/record; kept, with every frame at full
# size, for screenshots). The run steps by 1/60 s of game time per frame, so frame N is at N/60 s.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/autoplay-level1.gif}
build=${BUILD:-build}
levels=${LEVELS:-1}
seed=${SEED:-1}
from=${FROM:-9}
length=${LENGTH:-12}
fps=${FPS:-10}
width=${WIDTH:-640}
ads=${ADS:-nofill}
frames=${FRAMES:-$build/record}
game="$build/app/tankgame"
[ -x "$game" ] || { echo "no $game: build first (make build)" >&2; exit 2; }

# ImageMagick from Debian, and the virtual display.
bash scripts/install-deps.sh --gif
convert=/usr/bin/convert

# Every frame of the run: 60 a second of game time.
rm -rf "$frames"
mkdir -p "$frames"
prefs=$(mktemp)
rm -f "$prefs"
echo "Recording the bot's run of level(s) $levels into $frames ..."
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --autoplay "$levels" --seed "$seed" --ads "$ads" --prefs "$prefs" \
    --size 1280x720 --record "$frames" --record-every 1 | grep -v '^\[' || true
rm -f "$prefs"

# The clip: every (60 / FPS)-th frame from FROM for LENGTH seconds.
step=$((60 / fps))
first=$(awk -v s="$from" 'BEGIN { printf "%d", s * 60 }')
count=$(awk -v s="$length" -v f="$fps" 'BEGIN { printf "%d", s * f }')
pick=()
for ((i = 0; i < count; i++)); do
    f=$(printf '%s/frame_%06d.png' "$frames" $((first + i * step)))
    [ -f "$f" ] && pick+=("$f")
done
[ ${#pick[@]} -gt 0 ] || { echo "no frames from ${from} s on in $frames" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
# Few colours, no dithering: a small file that still shows the scene.
"$convert" -delay $((100 / fps)) "${pick[@]}" -resize "${width}x" +dither -colors 96 -fuzz 3% -layers Optimize \
    -loop 0 "$out"
echo "$out: ${#pick[@]} frames, $(du -k "$out" | cut -f1) KiB"
