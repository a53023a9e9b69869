#!/usr/bin/env bash
# Resident memory of one story battle in a window (under Xvfb, week 1's first song, autoplay, no
# sound card): the peak, and the median of once-a-second samples from 15 s in (the count-down is
# over and the song plays) to the end of the song. Uses a throw-away data folder and home.
#   tools/measure/battle_memory.sh [build folder] [software|accelerated]
set -euo pipefail
build="${1:-build}"
renderer="${2:-software}"
game="$(cd "$build" && pwd)/src/beatduel"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
env=(HOME="$work/home" SDL_AUDIODRIVER=dummy)
[ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)
# The battle stops 95 s in: the count-down and the 89 s song.
env "${env[@]}" xvfb-run -a -s '-screen 0 1280x720x24' bash -c '
  "$0" battle --week 1 --autoplay --ads nofill --max-seconds 95 --data-dir "$1/data" > "$1/log.txt" 2>&1 &
  pid=$!
  : > "$1/rss"
  while kill -0 "$pid" 2>/dev/null; do
    awk "/VmRSS/{print \$2}" "/proc/$pid/status" >> "$1/rss" 2>/dev/null || true
    awk "/VmHWM/{print \$2}" "/proc/$pid/status" > "$1/hwm.new" 2>/dev/null && mv "$1/hwm.new" "$1/hwm" || true
    sleep 1
  done
  wait "$pid" || true' "$game" "$work"
samples=$(wc -l < "$work/rss")
if [ "$samples" -lt 20 ] || [ ! -s "$work/hwm" ]; then
  echo "battle ($renderer): the game ended after $samples s; its log:" >&2
  tail -5 "$work/log.txt" >&2
  exit 1
fi
steady=$(tail -n +16 "$work/rss" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
echo "battle ($renderer): $(( $(cat "$work/hwm") / 1024 )) MB peak, $((steady / 1024)) MB steady (median from 15 s in), over $samples s"
