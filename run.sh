#!/usr/bin/env bash
# Builds everything, then runs the desktop side of the program under Wine on
# the stand-in desktop (deskhost): a backup by the desktop server inside the
# desktop's process, a scramble, a restore. Then the layout store on a sample:
# the native kvz and the Windows kvz.exe must agree byte for byte.
#   ./run.sh [LAYOUT.json]     default tests/tools/sample.json
# With DISPLAY set the desktop shows on that display; otherwise on a private
# Xvfb, and a screenshot of each step lands in build/run/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"
sample=$(realpath "${1:-tests/tools/sample.json}")

scripts/install-deps.sh
scripts/build.sh

work=$(mktemp -d)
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

export WINEPREFIX="$root/build/win32/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
  scripts/wine-run.sh dist/win32/deskhost.exe --quit >/dev/null 2>&1 || true
  scripts/wine-run.sh --kill >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

shots=
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  shots=$root/build/run
  mkdir -p "$shots"
fi
snap() { [ -z "$shots" ] || import -window root -display "$DISPLAY" "$shots/$1.png" 2>/dev/null || true; }
deskhost() { scripts/wine-run.sh dist/win32/deskhost.exe "$@"; }
deskclient() { scripts/wine-run.sh dist/win32/deskclient.exe "$@"; }

echo "== the stand-in desktop under Wine (display $DISPLAY)"
scripts/wine-run.sh --prepare
# A Wine server left from making the prefix has no display: start afresh.
scripts/wine-run.sh --kill >/dev/null 2>&1 || true
layout_file="$WINEPREFIX/drive_c/windows/system32/Kelvane.cfg"
rm -f "$layout_file"
deskhost --icons 24 &
for _ in $(seq 100); do deskhost --dump "$(winpath "$work/before.json")" >/dev/null 2>&1 && break; sleep 0.2; done
snap 1-desktop
show deskclient backup
show "$kvz" check "$layout_file"
show deskhost --scramble 42
deskhost --dump "$(winpath "$work/scrambled.json")"
snap 2-scrambled
show deskclient restore
deskhost --dump "$(winpath "$work/after.json")"
snap 3-restored
if cmp -s "$work/before.json" "$work/after.json" && ! cmp -s "$work/before.json" "$work/scrambled.json"; then
  echo "every icon is back where the backup found it"
else
  echo "the restore did not put every icon back"
  exit 1
fi
deskhost --quit
[ -z "$shots" ] || echo "screenshots: $shots/1-desktop.png 2-scrambled.png 3-restored.png"

echo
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
