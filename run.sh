#!/usr/bin/env bash
# Builds everything, then shows the layout store at work on a sample (until the
# tray program exists): the native kvz builds a layout file from JSON, checks
# and dumps it, and the Windows kvz.exe reads the same file under Wine.
#   ./run.sh [LAYOUT.json]     default tests/tools/sample.json
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"
sample=$(realpath "${1:-tests/tools/sample.json}")

scripts/install-deps.sh
scripts/build.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kvz=dist/native/kvz
exe=dist/win32/kvz.exe
cfg=$work/Kelvane.cfg

show() {
  echo
  echo "\$ $*"
  "$@"
}

# Wine sees the host's / as drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# A console program: it runs with or without a display.
wine_kvz() { WINEPREFIX="$root/build/win32/wineprefix" scripts/wine-run.sh "$exe" "$@"; }

echo "== the native kvz on $sample"
show "$kvz" build "$sample" -o "$cfg"
show "$kvz" check "$cfg"
show "$kvz" dump --pretty "$cfg"

echo
echo "== kvz.exe under Wine on the same file (the first run makes the Wine prefix)"
wine_kvz check "$(winpath "$cfg")"
wine_kvz dump --pretty "$(winpath "$cfg")" >"$work/windows.json"
"$kvz" dump --pretty "$cfg" >"$work/native.json"
if cmp -s "$work/native.json" "$work/windows.json"; then
  echo "kvz.exe dump: the same bytes as the native dump"
else
  echo "kvz.exe dump differs from the native dump:"
  diff "$work/native.json" "$work/windows.json" || true
  exit 1
fi
wine_kvz build "$(winpath "$sample")" -o "$(winpath "$work/windows.cfg")"
if cmp -s "$cfg" "$work/windows.cfg"; then
  echo "kvz.exe build: the same file, byte for byte, as the native build"
else
  echo "kvz.exe build wrote a different file from the native build"
  exit 1
fi
