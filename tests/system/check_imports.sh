#!/usr/bin/env bash
# Every .exe and .dll in the dist folder may import only DLLs that Windows 95
# to XP ship, or our own: a MinGW runtime DLL or a newer system DLL stops the
# program at start on a real machine, while Wine would still run it.
#   check_imports.sh OBJDUMP DIST_DIR [DELIVERABLE...]
# Each DELIVERABLE named must exist: a stale or half-built dist folder fails.
set -uo pipefail

objdump=$1
dist=$2
shift 2

allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll
  comctl32.dll version.dll msvcrt.dll quillet.dll brindleg.dll brindlec.dll brindlek.dll "

status=0
for file in "$@"; do
  [ -e "$file" ] || { echo "missing deliverable: $file"; status=1; }
done

shopt -s nullglob nocaseglob
binaries=("$dist"/*.exe "$dist"/*.dll)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no .exe or .dll in $dist"
  exit 1
fi

for bin in "${binaries[@]}"; do
  name=${bin##*/}
  if ! headers=$("$objdump" -p "$bin" 2>&1); then
    echo "$name: not readable as a PE file: $headers"
    status=1
    continue
  fi
  imports=$(sed -n 's/^[[:space:]]*DLL Name: *//p' <<<"$headers" | tr -d '\r' | tr '[:upper:]' '[:lower:]')
  # Every Win32 binary imports at least KERNEL32: no import seen means the
  # listing was not understood, not that the file is clean.
  if [ -z "$imports" ]; then
    echo "$name: no import table found"
    status=1
    continue
  fi
  refused=
  for dll in $imports; do
    [[ $allowed == *" $dll "* ]] || refused+=" $dll"
  done
  if [ -n "$refused" ]; then
    echo "$name imports DLLs a Windows 95 to XP machine may lack:$refused"
    status=1
  else
    echo "$name:" $imports
  fi
done
exit "$status"
