#!/usr/bin/env bash
# Peak and per-stage resident memory of the game in a window (under Xvfb), driven by a script as
# a player would: consent, title, menu, a story battle, home, a free-play battle, home, then the
# gallery on its own. Uses a throw-away data folder and home, never the player's own.
#   tools/measure/window_memory.sh [build folder] [software|accelerated]
set -euo pipefail
build="${1:-build}"
renderer="${2:-software}"
game="$(cd "$build" && pwd)/src/beatduel"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script="$(cd "$(dirname "$0")" && pwd)/scripted_run.txt"  # the run a player makes, shared with window_frames.sh
env=(HOME="$work/home" SDL_AUDIODRIVER=dummy)
[ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)

# Samples the process's resident memory once a second; prints the peak, the resident memory ten
# seconds into the first battle (its steady state) and the last sample.
measure() {
    "$@" > "$work/log.txt" 2>&1 &
    local pid=$! peak=0 last=0 rss battle=-1 steady=0 second=0
    while kill -0 "$pid" 2>/dev/null; do
        rss=$(awk '/VmHWM/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        last=$(awk '/VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || echo "$last")
        [ "${rss:-0}" -gt "$peak" ] && peak=$rss
        if [ "$battle" -lt 0 ] && grep -q "scene Prototype loaded" "$work/log.txt"; then battle=$second; fi
        [ "$battle" -ge 0 ] && [ "$second" -eq $((battle + 10)) ] && steady=$last
        second=$((second + 1))
        sleep 1
    done
    wait "$pid" || true
    local inBattle=""
    [ "$steady" -gt 0 ] && inBattle=", $((steady / 1024)) MB steady in the first battle"
    echo "$((peak / 1024)) MB peak$inBattle, $((last / 1024)) MB at the end"
}
mkdir -p "$work/home"
echo "game ($renderer): $(env "${env[@]}" xvfb-run -a -s '-screen 0 1280x720x24' bash -c "$(declare -f measure); work='$work'; measure '$game' --autoplay --ads nofill --script '$script' --data-dir '$work/data'")"
grep -E "scene .* loaded|without being listed" "$work/log.txt" | sed 's/^/  /' || true
echo "gallery ($renderer): $(env "${env[@]}" xvfb-run -a -s '-screen 0 1280x720x24' bash -c "$(declare -f measure); work='$work'; measure '$game' --gallery --gallery-check --data-dir '$work/data'")"
