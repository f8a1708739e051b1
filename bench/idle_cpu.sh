#!/usr/bin/env bash
# CPU and thread wake-ups of the running program while a person looks at it
# (or not), on simulated devices with their factory lighting (animated).
#
# Usage: bench/idle_cpu.sh <build folder> [seconds per sample] [samples]
#
# Prints one row per situation: CPU in percent of one core and context
# switches per second summed over all threads (each one a thread waking up),
# as the range over the samples, and the resident memory at the end: RSS,
# and PSS, which counts a page shared with other programs (fonts, libraries)
# in its share only.
# Runs the program under Xvfb (xvfb-run) as a desktop would; without xvfb-run
# it falls back to Qt's offscreen platform, which draws the same pictures but
# never maps a window. Close other busy programs first: figures are per core.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
samples=${3:-1}
program="$build/bin/omnivar512"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }

if [ -z "${OMNI_BENCH_DISPLAY_READY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    # 1280 x 1024 stays below the size at which the program restarts itself scaled.
    OMNI_BENCH_DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  fi
  export QT_QPA_PLATFORM=offscreen
fi
platform=${QT_QPA_PLATFORM:-xcb}
hz=$(getconf CLK_TCK)

switches() {  # context switches of every thread of a process
  cat /proc/$1/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'
}

sample() {  # simulate, panel -> "cpu% wakeups/s rssMB pssMB"
  local simulate=$1 panel=$2
  local world; world=$(mktemp -d)
  mkdir -m 700 "$world/runtime"
  QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR="$world/runtime" XDG_DATA_HOME="$world/data" \
    XDG_CONFIG_HOME="$world/config" OMNIVAR512_SIMULATE="$simulate" \
    OMNIVAR512_SHOW_PANEL="$panel" OMNIVAR512_DEBUG_LOG="$world/debug.log" \
    "$program" >/dev/null 2>&1 &
  local pid=$!
  sleep 5  # start-up, first scan, connections, the panel shown
  local t0 s0 t1 s1 rss pss
  t0=$(awk '{print $14+$15}' /proc/$pid/stat); s0=$(switches $pid)
  sleep "$seconds"
  t1=$(awk '{print $14+$15}' /proc/$pid/stat); s1=$(switches $pid)
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  pss=$(awk '/^Pss:/ {print $2}' /proc/$pid/smaps_rollup)
  kill $pid; wait $pid 2>/dev/null || true
  rm -rf "$world"
  awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$((s1 - s0))" -v d="$seconds" -v r="$rss" \
    -v p="$pss" 'BEGIN { printf "%.2f %.0f %.0f %.0f\n", 100*t/hz/d, s/d, r/1024, p/1024 }'
}

startup() {  # -> ms from start until the shown window was drawn and saved once
  local world; world=$(mktemp -d)
  mkdir -m 700 "$world/runtime"
  local t0 t1
  t0=$(date +%s%N)
  QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR="$world/runtime" XDG_DATA_HOME="$world/data" \
    XDG_CONFIG_HOME="$world/config" OMNIVAR512_SIMULATE=all \
    OMNIVAR512_SCREENSHOT="$world/shot.png" OMNIVAR512_SCREENSHOT_AFTER_MS=0 \
    OMNIVAR512_DEBUG_LOG="$world/debug.log" "$program" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  [ -s "$world/shot.png" ] || { rm -rf "$world"; echo "no window"; return; }
  rm -rf "$world"
  echo $(((t1 - t0) / 1000000))
}

measure() {  # label, simulate, panel
  local label=$1 simulate=$2 panel=$3 all=""
  for ((i = 0; i < samples; i++)); do all+="$(sample "$simulate" "$panel")"$'\n'; done
  printf '%s' "$all" | awk -v l="$label" '
    { c[NR] = $1; w[NR] = $2; m = $3; p = $4 }
    END {
      cmin = cmax = c[1]; wmin = wmax = w[1]
      for (i = 2; i <= NR; i++) {
        if (c[i] < cmin) cmin = c[i]; if (c[i] > cmax) cmax = c[i]
        if (w[i] < wmin) wmin = w[i]; if (w[i] > wmax) wmax = w[i]
      }
      cpu = (NR > 1) ? sprintf("%.2f-%.2f", cmin, cmax) : sprintf("%.2f", cmin)
      wake = (NR > 1) ? sprintf("%d-%d", wmin, wmax) : sprintf("%d", wmin)
      printf "| %-40s | %11s | %9s | %6d | %6d |\n", l, cpu, wake, m, p
    }'
}

echo "platform $platform, $samples sample(s) of $seconds s"
printf '| %-40s | %11s | %9s | %6s | %6s |\n' "situation" "CPU % core" "wakeups/s" "RSS MB" \
  "PSS MB"
printf '|%s|%s|%s|%s|%s|\n' "------------------------------------------" "-------------" \
  "-----------" "--------" "--------"
measure "nothing attached" none ""
measure "four devices, keyboard panel shown" all keyboard
measure "four devices, mouse panel shown" all mouse
measure "four devices, pad panel shown" all MousePad
measure "four devices, headset panel shown" all HD
measure "four devices, window hidden (unmapped)" all hidden
# The mouse on its cable, the pad and the headset stream their effects; on
# receivers only the devices run their own effects and the host mirrors them.
measure "keyboard, mouse on receivers, hidden" keyboard,mouse:receiver hidden
# A first start (new data folders) to the window shown and drawn, with the
# shot saved and the program ended: an upper bound of the time to the window.
starts=""
for ((i = 0; i < 3; i++)); do starts+="$(startup) "; done
echo "start to window shown, four devices, first start: ${starts% } ms"
