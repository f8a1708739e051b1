#!/usr/bin/env bash
# Fails when core code includes Qt, when a core library lists a Qt library
# among its link libraries, or when a core test program needs a Qt library.
set -u
root=$1; links=$2; shift 2
status=0
core_dirs="platform profiles device_link devices sim lighting audio macros headset_audio updates shell"
for d in $core_dirs; do
  [ -d "$root/$d" ] || continue
  hits=$(grep -rln --include='*.h' --include='*.cpp' -E '#include *<Q[A-Za-z]|#include *<qt' "$root/$d" \
         | grep -v '/ui/' || true)
  if [ -n "$hits" ]; then echo "core source includes Qt: $hits"; status=1; fi
done
if grep -i 'qt' "$links"; then echo "a core library links Qt"; status=1; fi
for bin in "$@"; do
  if readelf -d "$bin" | grep NEEDED | grep -i 'libqt'; then
    echo "$bin needs Qt"; status=1
  fi
  echo "checked $bin"
done
exit $status
