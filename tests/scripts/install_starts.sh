#!/usr/bin/env bash
# `cmake --install` into a staging folder gives a program that starts from
# there on simulated devices and shows its window; the udev rule lands where
# udev reads it and the desktop entry is valid.
# Usage: install_starts.sh <build dir> <install prefix> <udev rules dir> <screenshot>
set -euo pipefail
build=$1 prefix=$2 rules=$3 shot=$4
stage=$(mktemp -d -t omnivar512-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$stage cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; fail "install"; }
rm -f "$stage.log"
root=$stage$prefix
[ -x "$root/bin/omnivar512" ] || fail "no program in $root/bin"
for f in share/omnivar512/skin/res.xml share/omnivar512/DefaultData/keyboard.Json \
         share/applications/omnivar512.desktop share/icons/hicolor/scalable/apps/omnivar512.svg; do
  [ -f "$root/$f" ] || fail "missing $f"
done
ls "$root/share/omnivar512/Font/"* >/dev/null 2>&1 || fail "no fonts in share/omnivar512/Font"

case "$prefix" in
  /usr|/usr/local)
    case "$rules" in
      /etc/udev/rules.d|/usr/lib/udev/rules.d) ;;
      *) fail "a $prefix install puts the udev rule in $rules, where udev does not read it" ;;
    esac
    [ -f "$stage$rules/70-omnivar512.rules" ] || fail "rule not in $rules" ;;
  *) [ -f "$root/$rules/70-omnivar512.rules" ] || fail "rule not under the prefix" ;;
esac
desktop-file-validate "$root/share/applications/omnivar512.desktop" || fail "desktop entry"

# The installed program in a world of its own, on the four simulated devices.
home=$stage/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
rm -f "$shot"
env -u OMNIVAR512_SIM_SCRIPT QT_QPA_PLATFORM=offscreen HOME="$home" \
  XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  OMNIVAR512_DEBUG_LOG="$home/debug.log" OMNIVAR512_SIMULATE=all OMNIVAR512_SCREENSHOT="$shot" \
  timeout 60 "$root/bin/omnivar512" || { tail -n 20 "$home/debug.log"; fail "program exit $?"; }
[ -s "$shot" ] || fail "no screenshot"
if grep -q "^skin " "$home/debug.log"; then grep "^skin " "$home/debug.log" | head -3; fail "the installed skin is incomplete"; fi
[ -f "$home/data/Omnivar512/keyboard/ProfileList.ini" ] || fail "the keyboard's profiles were not seeded from the installed factory data"
echo "ok: installed under $prefix, rule in $rules, screenshot $shot"
