#!/usr/bin/env bash
# Prints the performance report's figures for a release build:
#   bench/perf_report.sh [--player] [BUILD_DIR]      (default build/release)
# --player: only the real player's figures (CPU and threads under Xvfb).
# Needs the build's shici, shici-robot, shici_bench and app/ folder, and xvfb-run and
# xdotool for the real player's figures. Timings are medians of a few runs on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
only_player=false
if [ "${1:-}" = --player ]; then
  only_player=true
  shift
fi
build=$(realpath "${1:-build/release}")
robot=$build/shici-robot
player=$build/shici
bench=$build/shici_bench
app=$(grep -E '^SHICI_APP_DIR:PATH=' "$build/CMakeCache.txt" | cut -d= -f2- || true)
[ -n "$app" ] || app=$build/app
for f in "$robot" "$player" "$bench" "$app/start.screen"; do
  [ -e "$f" ] || { echo "perf_report: $f is missing; build the release preset first" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Wall time in ms of the robot running the script on standard input.
robot_ms() {
  local t0 t1
  t0=$(now_ms)
  "$robot" --app "$app" >/dev/null 2>&1
  t1=$(now_ms)
  echo $((t1 - t0))
}
runs() {  # runs N SCRIPT-TEXT: the median robot time
  local n=$1 script=$2
  for _ in $(seq "$n"); do printf '%b' "$script" | robot_ms; done | median
}

echo "shici performance report ($(nproc) cores, $(uname -m))"
echo

# 6. The real player's CPU under Xvfb at 1920x1080, clicked with a real X client (xdotool):
#    at rest on the main menu, over lesson 1's menu opening animation, at rest on that menu,
#    and over a whole reading of lesson 1; its threads on the main menu and during the
#    reading. CPU is user + system time of the whole process over each span.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  # Where to click and how long things last, from the robot on the same application.
  printf 'wait 2000\nwhere main/a1\nclick main/a1\nwait 6000\nframe caidan\nwhere caidan/a2\nclick caidan/a2\nwait 1600\nwhere zhengdu/reading/_Start\nframe zhengdu/reading\n' |
    "$robot" --app "$app" 2>/dev/null | grep -v '^trace' >"$tmp/places"
  at() { awk -v p="$1" '$1 == "where" && $2 == p {print int($3), int($4)}' "$tmp/places"; }
  seconds() {  # PATH: frames of the clip (its current frame, or with "total" its length) / 24
    awk -v p="$1" -v w="${2:-}" '$1 == p && $2 == "frame" {split($3, f, "/"); printf "%.2f", (w == "total" ? f[2] : f[1]) / 24}' "$tmp/places"
  }
  opening_s=$(seconds caidan)
  reading_s=$(seconds zhengdu/reading total)
  hz=$(getconf CLK_TCK)
  cat >"$tmp/player.sh" <<EOF
set -u
SDL_AUDIODRIVER=dummy "$player" 2>"$tmp/player.err" &
pid=\$!
cpu() { awk '{print \$14 + \$15}' /proc/\$pid/stat; }
span() {  # NAME SECONDS: the process's CPU over the next SECONDS, in % of one core
  local a b
  a=\$(cpu); sleep "\$2"; b=\$(cpu)
  awk -v n="\$1" -v d=\$((b - a)) -v s="\$2" 'BEGIN {printf "%s %.2f\n", n, d / $hz / s * 100}'
}
threads() {
  echo "threads_\$1 \$(ls /proc/\$pid/task | wc -l): \$(cat /proc/\$pid/task/*/comm | sort | uniq -c | awk '{printf "%s%s x%s", (NR > 1 ? ", " : ""), \$2, \$1}')"
}
click() { xdotool mousemove --window "\$win" \$1 \$2 click 1; }
sleep 4
[ -e /proc/\$pid/stat ] || exit 0
win=\$(xdotool search --name '^shici\$' | head -1)
threads main
span rest_main 10
threads rest
click $(at main/a1)
span opening $opening_s
sleep 1
span rest_menu 10
click $(at caidan/a2)
sleep 1.7
click $(at zhengdu/reading/_Start)
sleep 1
threads reading
span reading \$(awk 'BEGIN {print $reading_s - 1}')
echo peak_rss \$(awk '/VmHWM/ {print \$2}' /proc/\$pid/status)
kill \$pid; wait \$pid 2>/dev/null || true
EOF
  xvfb-run -a -s '-screen 0 1920x1080x24' bash "$tmp/player.sh" >"$tmp/player.out" 2>/dev/null || true
  get() { awk -v k="$1" '$1 == k {$1 = ""; sub(/^ /, ""); print}' "$tmp/player.out"; }
  if [ -z "$(get rest_main)" ]; then
    echo "player CPU: the player did not keep running: $(head -1 "$tmp/player.err" 2>/dev/null)"
  else
    echo "player CPU under Xvfb 1920x1080, % of one core: main menu at rest $(get rest_main) (10 s);" \
      "lesson 1's menu opening animation $(get opening) (${opening_s} s from the click);" \
      "that menu at rest $(get rest_menu) (10 s); a whole reading of lesson 1 $(get reading)" \
      "(${reading_s} s); peak RSS $(($(get peak_rss) / 1024)) MB"
    echo "player threads on the main menu $(get threads_main); after its 10 s at rest $(get threads_rest)"
    echo "player threads during the reading $(get threads_reading)"
    if [ -s "$tmp/player.err" ]; then echo "player said: $(head -1 "$tmp/player.err")"; fi
  fi
else
  echo "player CPU: xvfb-run or xdotool not found, skipped"
fi
$only_player && exit 0

# 1. Process start to the start-up screen's first frame: the robot opens start.screen at
#    time 0 exactly as the player does; its first frame drawn at full size and written out.
ready=$(runs 5 "tick 1\n")
shot=$(runs 5 "tick 1\nscreenshot $tmp/first.png\n")
echo "start to first frame of the start-up screen: ${ready} ms to its first tick (robot: process start, load, build), plus one full draw (below); ${shot} ms with that frame drawn and written as a PNG"

# 2. The 2000 ms start-up to the main menu: the tick on which main is ready (virtual time,
#    so the load's own cost does not show), and what loading main.screen costs on the wall.
ready_tick=$(printf 'wait 1950\n%s' "$(for _ in $(seq 6); do printf 'tick\nmodules\n'; done)" |
  "$robot" --app "$app" 2>/dev/null | grep -n 'modules: start > main$' | head -1 | cut -d: -f1)
before=$(runs 5 "wait 1990\n")
after=$(runs 5 "wait 2010\n")
echo "start-up to main menu: main ready on tick $((1950 * 24 / 1000 + ready_tick)) (~$(((1950 * 24 / 1000 + ready_tick) * 1000 / 24)) ms virtual); loading and building main.screen adds $((after - before)) ms of wall time (one frame is 41.7 ms)"

# 3. and 4. from the benchmarks.
"$bench" --benchmark_filter='BM_ScreensLoadLargestReading|BM_ScreensReadingTickAndRender|BM_ScreensFullRenderOfReading|BM_ScreensClickToFirstSample' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json \
  2>/dev/null >"$tmp/bench.json"
pick() {  # NAME FIELD: the median run's value (times in the benchmark's own unit)
  python3 -c 'import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print(next(r[sys.argv[3]] for r in runs
           if r["run_name"].split("/")[0] == sys.argv[2] and r.get("aggregate_name") == "median"))' \
    "$tmp/bench.json" "$1" "$2"
}
fmt() { printf '%.2f' "$1"; }
echo "load to ready of the largest zhengdu (lesson 1): $(fmt "$(pick BM_ScreensLoadLargestReading real_time)") ms"
echo "tick + render with the reading screen playing: $(fmt "$(pick BM_ScreensReadingTickAndRender real_time)") us a tick (full 1920x1080 redraw of it: $(fmt "$(pick BM_ScreensFullRenderOfReading real_time)") ms)"

# 5. Peak memory with the largest lesson open: every activity of it in turn, in the robot
#    (the player adds its window canvas, 8 MB at 1920x1080).
largest=$(du -s "$app"/Menu/lession* | sort -n | tail -1 | sed 's/.*lession//')
script="wait 2500\nclick main/a$largest\nwait 6000\n"
for a in 1 2 3 4 5; do script+="click caidan/a$a\nwait 8000\nscreenshot $tmp/a$a.png\nclick */_back\nwait 1000\n"; done
printf '%b' "$script" >"$tmp/largest.robot"
peak=$(/usr/bin/time -f '%M' "$robot" --app "$app" "$tmp/largest.robot" 2>&1 >/dev/null | tail -1)
echo "peak memory with the largest lesson (lesson $largest) open, each activity in turn: $((peak / 1024)) MB (robot)"

# 7. Click to sound: a start waits at most one mix block for the next callback, then that
#    block is one device buffer ahead of the speaker.
echo "click to sound: $(fmt "$(pick BM_ScreensClickToFirstSample real_time)") ms from the click to the first mixed block holding the sound; $(fmt "$(pick BM_ScreensClickToFirstSample block_ms)") ms blocks, $(fmt "$(pick BM_ScreensClickToFirstSample heard_ms)") ms to the speaker"
