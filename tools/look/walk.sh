#!/usr/bin/env bash
# Photographs the game's screens as a player sees them: runs the game in a virtual display of
# WIDTHxHEIGHT (1280x720 and a phone's 2340x1080 by default) through tools/look/walk.txt and
# keeps a picture of each screen in OUT (default build/look/). Needs xvfb-run, xdotool and
# ImageMagick's import. It writes only to OUT and a throw-away data folder, never to the
# player's own save.
#   tools/look/walk.sh [OUT] [WIDTHxHEIGHT ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${1:-build/look}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1280x720 2340x1080)
game="${BEATDUEL:-build/src/beatduel}"
mkdir -p "$out"
# The moments to photograph (seconds since the start) and what each shows.
shots=("2.5 title" "4.5 settings" "6.5 calibration" "10 story-week-0" "12.8 story-week-6-locked" "14 out-of-coins"
       "18 free-play" "22 battle-start" "26 battle-playing" "28 pause" "40 battle-later")
for size in "${sizes[@]}"; do
  w="${size%x*}"; h="${size#*x}"
  data="$(mktemp -d)"
  list=""
  for s in "${shots[@]}"; do list+="${s%% *}:${s#* } "; done
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" bash -c '
    SDL_AUDIODRIVER=dummy "$0" --data-dir "$1" --ads nofill --script tools/look/walk.txt > "$2/walk-$3.log" 2>&1 &
    start=$(date +%s.%N)
    for i in $(seq 40); do win=$(xdotool search --name "Beat Duel" 2>/dev/null | head -1 || true); [ -n "$win" ] && break; sleep 0.1; done
    [ -n "$win" ] && xdotool windowmove "$win" 0 0 windowsize "$win" "$4" "$5"
    for item in $6; do
      t="${item%%:*}"; name="${item#*:}"
      while [ "$(echo "$(date +%s.%N) - $start < $t" | bc)" = 1 ]; do sleep 0.05; done
      import -window root "$2/$3-$name.png"
    done
    wait' "$game" "$data" "$out" "$size" "$w" "$h" "$list"
  rm -rf "$data"
done
ls "$out"
