#!/usr/bin/env bash
# scripts/deps asked for a package no source offers: one line naming it, exit 1.
set -uo pipefail
root=$1
output=$(OMNIVAR512_DEPS_NO_UPDATE=1 "$root/scripts/deps" build omnivar512-no-such-package 2>&1)
status=$?
expected="scripts/deps: cannot install package 'omnivar512-no-such-package': no package source offers it"
if [ "$status" -ne 1 ]; then echo "exit status $status, expected 1"; exit 1; fi
if [ "$output" != "$expected" ]; then printf 'output was:\n%s\n' "$output"; exit 1; fi
echo "ok: $output"
