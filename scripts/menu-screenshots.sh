#!/usr/bin/env bash
# Takes a 1280x720 PNG of every menu screen into docs/menus/ (or the folder given), walking the menus by
# tapping buttons by name as a player would. Needs a display or xvfb-run, and a built game.
# Usage: scripts/menu-screenshots.sh [OUT_DIR] [NAME...]   (names: only these pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/menus}"
shift || true
only=" $* "
game="${BUILD:-build}/app/tankgame"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x720x24"); fi

# shot NAME SECONDS PREFS_JSON TAPS... : a fresh preference store with PREFS_JSON, the main menu (or the
# scene a tap of "@SCENE" names first), each tap a second after the one before, the picture at SECONDS.
shot() {
    local name="$1" seconds="$2" prefs="$3"
    shift 3
    [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
    local scene="MainMenuFinal" t=1.5
    : >"$work/$name.txt"
    for tap in "$@"; do
        case "$tap" in
        @*) scene="${tap#@}" ;;
        *)
            echo "$t tap $tap" >>"$work/$name.txt"
            t=$(awk -v t="$t" 'BEGIN { print t + 1.2 }')
            ;;
        esac
    done
    echo "$prefs" >"$work/$name.json"
    "${run[@]}" "$game" --scene "$scene" --seconds "$seconds" --prefs "$work/$name.json" \
        --input "$work/$name.txt" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log"; exit 1; }
    if grep -q "cannot tap" "$work/$name.log"; then
        grep "cannot tap" "$work/$name.log" >&2
        exit 1
    fi
    echo "$out/$name.png"
}

fresh='{}'
# A player some way in: 23 levels passed, cash in the bank, a white tank in its third camouflage.
played='{"levels0": 23, "Completedscore": 115, "totalCash": 12500, "levels": 5, "car": 3, "carselected": 2}'

shot start_up 5 "$fresh" @StartUp
shot main_menu 4 "$fresh"
shot main_menu_sound_off 6 "$fresh" Sound_On Music_On Effects_On
shot quit 4 "$fresh" Exit_Button
shot level_grid 4 "$fresh" Play_Button
shot level_grid_played 4 "$played" Play_Button
shot level_loading 3.0 "$played" Play_Button Level_24
shot garage 4 "$fresh" Garage_Button
shot garage_played 7 "$played" Garage_Button Colour_Next Skin_Next Skin_Next
shot tank_ready 5 "$played" Garage_Button Select_Button
shot missions 4 "$fresh" Missions_Button
shot records 4 "$played" Records_Button
shot records_quit 5 "$played" Records_Button Exit_Button
shot quick_play 5 "$played" Records_Button Quick_Play_Button
shot quick_loading 4.5 "$played" Records_Button Quick_Play_Button Level_1
shot story 18 "$played" Story_Button
shot story_loading 3.2 "$played" Story_Button Skip_Button
