#!/usr/bin/env bash
# Builds the profile fuzzer with libFuzzer, AddressSanitizer and UBSan and
# runs it for the given number of seconds.
#   tests/fuzz/run_profile_fuzz.sh <seconds> [work-folder]
# The work folder (default build/fuzz) keeps the binary, which is rebuilt only
# when a source is newer, and the corpus, seeded from the factory profiles.
# Exits 77 (skipped) when clang++ is missing; non-zero when the fuzzer finds a
# fault, whose input it leaves in the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:?usage: run_profile_fuzz.sh <seconds> [work-folder]}
work=${2:-$root/build/fuzz}
cxx=${CXX_FUZZ:-}
for candidate in clang++ clang++-14; do
  [ -n "$cxx" ] && break
  command -v "$candidate" >/dev/null && cxx=$candidate
done
if [ -z "$cxx" ]; then echo "clang++ not found: profile fuzzing skipped"; exit 77; fi

mkdir -p "$work/corpus"
work=$(cd "$work" && pwd)
sources=("$root"/profiles/*.cpp "$root/platform/DebugOutput.cpp" "$root/platform/ControlName.cpp" "$root/platform/UserFolders.cpp"
         "$root/tests/support/FakeControl.cpp" "$root/tests/fuzz/ProfileFuzzer.cpp")
binary=$work/profile_fuzzer
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" "$root/profiles" "$root/platform" \
      "$root/tests/support" -newer "$binary" -name '*.[ch]*' -print -quit)" ]; then
  echo "=== building $binary"
  # shellcheck disable=SC2046
  "$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -fno-omit-frame-pointer -I"$root" $(pkg-config --cflags jsoncpp) "${sources[@]}" \
    $(pkg-config --libs jsoncpp) -o "$binary.tmp"
  mv "$binary.tmp" "$binary"
fi

for seed in "$root"/data/DefaultData/{mouse,MousePad,HD}.Json "$root"/tests/fuzz/seeds/*; do
  cp -n "$seed" "$work/corpus/" 2>/dev/null || true
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/profile-fuzz.XXXXXX")
[ -d /dev/shm ] && [ -w /dev/shm ] && { rmdir "$sandbox"; sandbox=$(mktemp -d /dev/shm/profile-fuzz.XXXXXX); }
trap 'rm -rf "$sandbox"' EXIT
cd "$work"
echo "=== fuzzing for $seconds s"
PROFILE_FUZZ_SANDBOX=$sandbox "$binary" -max_total_time="$seconds" -max_len=16384 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/tests/fuzz/profile.dict" \
  "$work/corpus"
