#!/usr/bin/env bash
# Builds and tests a Windows preset (windows-x64, windows-x86) under wine:
# starts one wine prefix in build/wine first, so that its slow first start
# does not happen inside a test, and stops wine afterwards. The Windows test
# presets run a failed test once more: wine now and then fails to start a
# process at all (no output, exit at once), which is not the test's doing.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:?usage: cmake/wine_tests.sh windows-x64|windows-x86}"

export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver --persistent
trap 'wineserver --kill || true' EXIT
wineboot --init </dev/null >/dev/null 2>&1

cmake --workflow --preset "$preset" </dev/null
