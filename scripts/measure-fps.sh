#!/usr/bin/env bash
# Windowed frame rate and start time of scenes, from the run report of real windowed runs (under xvfb-run
# when there is no display). Each scene runs RUNS times; the medians are printed.
#
#   scripts/measure-fps.sh [-s SECONDS] [-r RUNS] [-b BUILD] [SCENE...] [-- TANKGAME OPTIONS]
#   scripts/measure-fps.sh Proving_Ground PlayScene -- --gles --shadows low
#
# Default scenes: Proving_Ground Shooting_Range PlayScene; 6 s per run, 3 runs, build directory "build".
# "fps" counts the frames after the first one over their wall time; "start" is the time from the program's
# start to the end of its first frame; "cpu_ms" is the processor time of all the program's threads (the
# driver's rasteriser threads too) per frame after the first. The machine's load changes fps and start
# time: compare runs made side by side; cpu_ms changes less with it.
set -euo pipefail

seconds=6
runs=3
build=build
scenes=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    -s) seconds="$2"; shift 2 ;;
    -r) runs="$2"; shift 2 ;;
    -b) build="$2"; shift 2 ;;
    --) shift; break ;;
    -h | --help) sed -n '2,10p' "$0"; exit 0 ;;
    *) scenes+=("$1"); shift ;;
    esac
done
extra=("$@")
[[ ${#scenes[@]} -gt 0 ]] || scenes=(Proving_Ground Shooting_Range PlayScene)

game="$build/app/tankgame"
[[ -x "$game" ]] || { echo "measure-fps: no $game (build first)" >&2; exit 2; }
run=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    command -v xvfb-run >/dev/null || { echo "measure-fps: no display and no xvfb-run" >&2; exit 2; }
    run=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf "%-16s %8s %8s %8s   %s\n" scene fps start cpu_ms fps_of_each_run
for scene in "${scenes[@]}"; do
    : >"$work/fps"
    : >"$work/start"
    : >"$work/cpu"
    for ((i = 0; i < runs; ++i)); do
        rm -f "$work/prefs.json" # every run starts from a fresh install, as the first did
        if ! "${run[@]}" "$game" --scene "$scene" --size 1280x720 --seconds "$seconds" \
            --prefs "$work/prefs.json" --report "$work/report.json" "${extra[@]}" >"$work/out" 2>&1; then
            echo "measure-fps: the run of $scene failed:" >&2
            tail -5 "$work/out" >&2
            exit 1
        fi
        python3 - "$work/report.json" "$work" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))
for name, key, form in (("fps", "frames_per_second", "%.1f"), ("start", "start_seconds", "%.3f"),
                        ("cpu", "cpu_ms_per_frame", "%.1f")):
    open(sys.argv[2] + "/" + name, "a").write(form % r[key] + "\n")
EOF
    done
    printf "%-16s %8s %8s %8s   %s\n" "$scene" "$(median <"$work/fps")" "$(median <"$work/start")" \
        "$(median <"$work/cpu")" "$(paste -sd' ' "$work/fps")"
done
