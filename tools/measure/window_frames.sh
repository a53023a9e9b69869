#!/usr/bin/env bash
# Frame figures of the game in a window (under Xvfb), with the machine's load average:
#  - start to first frame: from the moment the process starts to the log line "window: drew the
#    first frame", over several starts that quit as soon as the consent panel can be tapped (the
#    first start makes the save, the others find it);
#  - the longest main-thread frame of each scene change in the scripted run of window_memory.sh
#    (consent, title, menu, a story battle, home, a free-play battle, home), as the window logs it
#    ("window: scene change to ...": from the frame the load began to half a second after the new
#    scene's first frame, with what the longest frame's work went to).
# Uses a throw-away data folder and home, never the player's own.
#   tools/measure/window_frames.sh [build folder] [software|accelerated] [starts] [run|no-run]
set -euo pipefail
build="${1:-build}"
renderer="${2:-software}"
starts="${3:-5}"
scripted="${4:-run}"  # no-run: the starts only
game="$(cd "$build" && pwd)/src/beatduel"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/home"
[ -z "${KEEP:-}" ] || echo "keeping $work"
printf '0 wait AgreeButton\n0 quit\n' > "$work/first-frame.txt"
env=(HOME="$work/home" SDL_AUDIODRIVER=dummy)
[ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)

# Runs the game with its log lines stamped (microseconds since the epoch) as they arrive into
# "$1.txt"; the moment just before the game's process image starts goes to "$1.start".
stamped() {
    local out="$1"
    shift
    bash -c 'echo "$EPOCHREALTIME" > "$0.start"; exec "$@"' "$out" "$@" 2>&1 |
        while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done > "$out.txt"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "start to first frame ($renderer), $starts starts:"
rm -rf "$work/data"  # the first start finds no save; the others find the one it made
for i in $(seq 1 "$starts"); do
    env "${env[@]}" xvfb-run -a -s '-screen 0 1280x720x24' \
        bash -c "$(declare -f stamped); work='$work'; stamped '$work/start-$i' '$game' --ads nofill --script '$work/first-frame.txt' --data-dir '$work/data'"
    start=$(sed 's/\.//' "$work/start-$i.start")
    first=$(awk '/window: drew the first frame/{print $1; exit}' "$work/start-$i.txt")
    if [ -z "$first" ]; then
        echo "  start $i: no first frame; the log says:"
        sed 's/^[0-9]* /    /' "$work/start-$i.txt" | tail -5
        continue
    fi
    what=""
    [ "$i" -eq 1 ] && what=" (no save yet)"
    echo "  start $i: $(( (first - start) / 1000 )) ms$what"
done

if [ "$scripted" = no-run ]; then
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit 0
fi
echo "scene changes ($renderer), the scripted run:"
rm -rf "$work/data"
env "${env[@]}" xvfb-run -a -s '-screen 0 1280x720x24' \
    bash -c "$(declare -f stamped); work='$work'; stamped '$work/run' '$game' --autoplay --ads nofill --script '$here/scripted_run.txt' --data-dir '$work/data'"
grep -q "window: scene change to" "$work/run.txt" || echo "  (this build logs no scene changes)"
sed -n 's/^[0-9]* \[info\] window: scene change to /  /p' "$work/run.txt"
grep -h "without being listed\|script:" "$work/run.txt" | sed 's/^[0-9]* /  /' || true
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
