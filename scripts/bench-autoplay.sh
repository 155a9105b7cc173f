#!/usr/bin/env bash
# The bot's run through levels FIRST..LAST (default 1-5) headless from a fresh install: game seconds to
# finish each level, shots fired, and the wall seconds of the whole run.
#   scripts/bench-autoplay.sh [BUILD_DIR] [LEVELS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
levels=${2:-1-5}
seed=${3:-1}
game="$build/app/tankgame"
[ -x "$game" ] || { echo "no $game: build first (make build)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
rc=0
"$game" --headless --autoplay "$levels" --seed "$seed" --prefs "$work/prefs.json" >"$work/out" 2>&1 || rc=$?
end=$(date +%s.%N)

echo "autoplay $levels, seed $seed"
printf '%-7s %12s %7s\n' level "game s" shots
sed -n 's/^level \([0-9]*\): completed in \([0-9.]*\) s of game time, \([0-9]*\) shots.*/\1 \2 \3/p' "$work/out" |
    while read -r level seconds shots; do printf '%-7s %12s %7s\n' "$level" "$seconds" "$shots"; done
grep '^autoplay: ' "$work/out"
awk -v a="$start" -v b="$end" 'BEGIN { printf "wall seconds of the whole run (program start to exit): %.1f\n", b - a }'
if [ "$rc" -ne 0 ]; then
    echo "the bot did not finish every level (exit $rc); its last lines:" >&2
    grep -v '^\[' "$work/out" | tail -5 >&2
fi
exit "$rc"
