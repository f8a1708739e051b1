#!/usr/bin/env bash
# CPU and thread wake-ups of the running program while it sits idle.
# Usage: bench/idle_cpu.sh <build folder> [seconds]
# Prints, for nothing attached and for all four simulated devices with their
# lighting off: CPU in percent of one core, and context switches per second
# (each one a thread waking up) summed over all threads.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
program="$build/bin/omnivar512"
hz=$(getconf CLK_TCK)

measure() {  # label, OMNIVAR512_SIMULATE value, script
  local label=$1 simulate=$2 script=$3
  local world; world=$(mktemp -d)
  mkdir -m 700 "$world/runtime"
  printf '%s' "$script" > "$world/script.sim"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR="$world/runtime" XDG_DATA_HOME="$world/data" \
    XDG_CONFIG_HOME="$world/config" OMNIVAR512_SIMULATE="$simulate" \
    OMNIVAR512_SIM_SCRIPT="$world/script.sim" OMNIVAR512_DEBUG_LOG="$world/debug.log" \
    "$program" 2>/dev/null &
  local pid=$!
  sleep 4  # start-up, first scan, connections
  local t0 s0; t0=$(awk '{print $14+$15}' /proc/$pid/stat); s0=$(switches $pid)
  sleep "$seconds"
  local t1 s1; t1=$(awk '{print $14+$15}' /proc/$pid/stat); s1=$(switches $pid)
  kill $pid; wait $pid 2>/dev/null || true
  rm -rf "$world"
  awk -v l="$label" -v t="$((t1 - t0))" -v hz="$hz" -v s="$((s1 - s0))" -v d="$seconds" \
    'BEGIN { printf "%-40s CPU %6.2f %% of one core   wake-ups %8.0f /s\n", l, 100*t/hz/d, s/d }'
}

switches() {  # context switches of every thread of a process
  cat /proc/$1/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'
}

# The keyboard runs the light mode its memory holds; the others have no host
# effects of their own yet. Code 28 is the keyboard's "off".
off=$'0 write keyboard parameters 1 1c\n0 notify keyboard 0401\n'
measure "nothing attached" none ""
measure "four devices, keyboard lighting off" all "$off"
measure "four devices, factory lighting (animated)" all ""
