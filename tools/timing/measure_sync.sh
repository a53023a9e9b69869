#!/usr/bin/env bash
# What the player hears against what the game judges: plays the longest song (willow-whisper,
# hard) with autoplay in a window under Xvfb, with SDL's disk audio driver and frame noise, and
# prints the game's "autoplay timing" line: for every note, the instrumental's playback position
# in the frame whose picture its press judged, less the note's chart time (mean and worst).
#   tools/timing/measure_sync.sh BUILD_DIR [JITTER_MS=8:40] [extra battle options...]
set -euo pipefail
build=${1:?usage: measure_sync.sh BUILD_DIR [MIN:MAX] [options]}
jitter=${2:-8:40}
shift $(( $# >= 2 ? 2 : 1 ))
work=$(mktemp -d "${TMPDIR:-/tmp}/beatduel-sync-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# In a window the start control waits for a click.
echo "1 click StartButton" >"$work/start.txt"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw" \
  xvfb-run -a -s '-screen 0 1280x720x24' "$build/src/beatduel" battle --week 5 --song willow-whisper \
  --difficulty hard --autoplay --jitter-ms "$jitter" --data-dir "$work/data" --max-seconds 135 --script "$work/start.txt" "$@" \
  >"$work/out.txt" 2>&1 || true
grep -E "audio: SDL_mixer|autoplay timing" "$work/out.txt" || { tail -20 "$work/out.txt"; exit 1; }
