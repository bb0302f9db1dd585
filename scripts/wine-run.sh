#!/usr/bin/env bash
# Runs a Windows program under a private, quiet 32-bit Wine prefix; CTest's
# emulator for the win32 tree.
#   wine-run.sh PROGRAM.exe [ARGS...]   run it; its exit code is ours
#   wine-run.sh --prepare               only make sure the prefix exists
#   wine-run.sh --kill                  end every process of the prefix
# WINEPREFIX defaults to <repo>/build/win32/wineprefix.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build/win32/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# Without these overrides a new prefix asks to download Mono and Gecko.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Bump when configure_prefix changes: older prefixes are then configured again.
prefix_version=3
ready="$WINEPREFIX/.kv-ready"
owned="$WINEPREFIX/.kv-owned"

# Safe to repeat, also on a prefix in use. Wine runs without a display here:
# nothing pops up on a developer's screen, and nothing waits for a display.
configure_prefix() {
  # New prefixes have been seen reporting both XP and 7.
  env -u DISPLAY wine winecfg -v winxp >/dev/null 2>&1
  # No debugger for a crash: winedbg shows a dialog that waits for a click on
  # the test display, and a process it ended sometimes exits with 0, so a
  # crashing test could pass. Without it the exit code is the exception code's
  # low byte (5 for an access violation).
  env -u DISPLAY wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d "" /f >/dev/null 2>&1
  # Debian's Wine does not load its own fonts; without them captions draw as
  # symbols.
  cp -f /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon \
    "$WINEPREFIX/drive_c/windows/Fonts/"
  # Every program opens in one virtual desktop the size of the test display,
  # with a taskbar and notification area: tray icons need them (without the
  # shell every icon deletion costs Wine 2 s), and so do captions with their
  # buttons. Last: from here on a program of the prefix wants a display.
  local key='HKCU\Software\Wine\Explorer'
  env -u DISPLAY wine reg add "$key\Desktops\kv" /v EnableShell /t REG_DWORD /d 1 /f >/dev/null 2>&1
  env -u DISPLAY wine reg add "$key\Desktops" /v kv /d 1024x768 /f >/dev/null 2>&1
  env -u DISPLAY wine reg add "$key" /v Desktop /d kv /f >/dev/null 2>&1
}

create_prefix() {
  if [ -d "$WINEPREFIX" ] && [ -n "$(ls -A "$WINEPREFIX")" ]; then
    # Never wipe a prefix someone else made (a personal ~/.wine, say).
    if [ ! -e "$owned" ]; then
      echo "wine-run.sh: $WINEPREFIX is not a prefix of ours; remove it or set WINEPREFIX" >&2
      exit 2
    fi
    # Half made by an interrupted run.
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  touch "$owned"
  env -u DISPLAY wineboot -i >/dev/null 2>&1
  configure_prefix
}

is_ready() { [ "$(cat "$ready" 2>/dev/null)" = "$prefix_version" ]; }

prepare() {
  is_ready && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Parallel tests may all find the prefix missing: one creates it, the rest
  # wait for it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if ! is_ready; then
    if [ -e "$ready" ]; then configure_prefix; else create_prefix; fi
    # The registry reaches the disk when the server exits, and the desktop
    # started without a display must be gone before a program that needs one
    # comes. Bounded: a persistent server of a run in progress never exits.
    timeout 60 wineserver -w || true
    echo "$prefix_version" >"$ready"
  fi
  exec 9>&-
}

# Processes of Wine's own binaries whose environment names this prefix.
prefix_pids() {
  local dir pid exe var
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    [[ $exe == /usr/lib/wine/* ]] || continue
    while IFS= read -r -d '' var; do
      if [ "$var" = "WINEPREFIX=$WINEPREFIX" ]; then
        echo "$pid"
        break
      fi
    done <"$dir/environ" 2>/dev/null
  done
}

kill_prefix() {
  local i pids
  timeout 10 wineserver -k 2>/dev/null
  # A server whose socket went away cannot be told to quit; its processes
  # are found by their environment instead (never by name: other prefixes
  # on this machine are not ours).
  for ((i = 0; i < 50; i++)); do
    pids=$(prefix_pids)
    [ -z "$pids" ] && return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -9 $pids 2>/dev/null
  return 0
}

case "${1-}" in
  --prepare) [ $# -eq 1 ] && { prepare; exit 0; } ;;
  --kill) [ $# -eq 1 ] && { kill_prefix; exit 0; } ;;
  "") echo "usage: wine-run.sh PROGRAM [ARGS...] | --prepare | --kill" >&2; exit 2 ;;
esac
prepare

exec wine "$@"
