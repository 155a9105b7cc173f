#!/usr/bin/env bash
# The soak: each scene headless under scripted play for SOAK_SECONDS (default an hour) and for five
# minutes, all at once. Passes when every run passes its own checks (no NaN, no body below the world's
# bound, no belt joint torn on the ground) and the long run's peak memory is within 10 percent of the
# short run's.
set -euo pipefail
build=${1:-build}
long=${SOAK_SECONDS:-3600}
short=300
scenes=(Shooting_Range Proving_Ground PlayScene)
out="$build/soak"
soak="$out/tank_soak"
[ -x "$soak" ] || { echo "soak.sh: $soak is not built" >&2; exit 2; }

pids=()
for scene in "${scenes[@]}"; do
  for seconds in "$short" "$long"; do
    "$soak" --scene "$scene" --seconds "$seconds" >"$out/$scene-$seconds.txt" 2>&1 &
    pids+=("$!")
  done
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

rss() { grep -o 'peak_rss_kb=[0-9]*' "$1" | cut -d= -f2; }
for scene in "${scenes[@]}"; do
  cat "$out/$scene-$short.txt" "$out/$scene-$long.txt"
  a=$(rss "$out/$scene-$short.txt") b=$(rss "$out/$scene-$long.txt")
  if [ -z "$a" ] || [ -z "$b" ]; then failed=1; continue; fi
  if [ $((b * 100)) -gt $((a * 110)) ]; then
    echo "$scene: memory grew: ${b} KB after ${long} s against ${a} KB after ${short} s (over 10 percent)"
    failed=1
  else
    echo "$scene: memory flat: ${b} KB after ${long} s against ${a} KB after ${short} s"
  fi
done
[ $failed -eq 0 ] && echo "soak passed" || echo "soak FAILED"
exit $failed
