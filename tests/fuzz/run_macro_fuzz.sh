#!/usr/bin/env bash
# Builds the macro fuzzer with libFuzzer, AddressSanitizer and UBSan and
# runs it for the given number of seconds.
#   tests/fuzz/run_macro_fuzz.sh <seconds> [work-folder]
# The work folder (default build/macro_fuzz) keeps the binary, which is rebuilt
# only when a source is newer, and the corpus, seeded from tests/fuzz/macro_seeds.
# Exits 77 (skipped) when clang++ is missing; non-zero when the fuzzer finds a
# fault, whose input it leaves in the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:?usage: run_macro_fuzz.sh <seconds> [work-folder]}
work=${2:-$root/build/macro_fuzz}
cxx=${CXX_FUZZ:-}
for candidate in clang++ clang++-14; do
  [ -n "$cxx" ] && break
  command -v "$candidate" >/dev/null && cxx=$candidate
done
if [ -z "$cxx" ]; then echo "clang++ not found: macro fuzzing skipped"; exit 77; fi

mkdir -p "$work/corpus"
work=$(cd "$work" && pwd)
sources=("$root"/devices/MacroStore.cpp "$root"/devices/MacroImage.cpp "$root"/devices/KeyTableImage.cpp
         "$root"/profiles/*.cpp "$root/platform/DebugOutput.cpp" "$root/platform/ControlName.cpp"
         "$root/platform/UserFolders.cpp" "$root/tests/fuzz/MacroFuzzer.cpp")
binary=$work/macro_fuzzer
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" "$root/devices" "$root/profiles" "$root/platform" \
      -maxdepth 1 -newer "$binary" -name '*.[ch]*' -print -quit)" ]; then
  echo "=== building $binary"
  # shellcheck disable=SC2046
  "$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -fno-omit-frame-pointer -I"$root" $(pkg-config --cflags jsoncpp) "${sources[@]}" \
    $(pkg-config --libs jsoncpp) -o "$binary.tmp"
  mv "$binary.tmp" "$binary"
fi

for seed in "$root"/tests/fuzz/macro_seeds/*; do
  cp -n "$seed" "$work/corpus/" 2>/dev/null || true
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/macro-fuzz.XXXXXX")
[ -d /dev/shm ] && [ -w /dev/shm ] && { rmdir "$sandbox"; sandbox=$(mktemp -d /dev/shm/macro-fuzz.XXXXXX); }
trap 'rm -rf "$sandbox"' EXIT
cd "$work"
echo "=== fuzzing for $seconds s"
MACRO_FUZZ_SANDBOX=$sandbox "$binary" -max_total_time="$seconds" -max_len=16384 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/tests/fuzz/macro.dict" \
  "$work/corpus"
