#!/usr/bin/env bash
# Each rule of check_imports.py fires: every case puts one offending binary
# (or a damaged table) before the check and expects its failure by name.
#   check_imports_rules.sh OBJDUMP TABLE GOOD_EXE TICK64_EXE UNLISTED_EXE TLS_DLL NEWSUB_EXE
set -uo pipefail

objdump=$1 table=$2 good=$3
check=$(dirname "${BASH_SOURCE[0]}")/check_imports.py
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# expect NAME TABLE BINARY MESSAGE: the check fails and says MESSAGE.
expect() {
  local name=$1 table=$2 binary=$3 message=$4 dist=$tmp/$1 out rc
  mkdir -p "$dist"
  cp "$binary" "$dist/"
  out=$(python3 "$check" "$objdump" "$table" "$dist" 2>&1)
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: exit $rc, expected 1 and \"$message\"; the check said:"
    echo "$out"
    status=1
  else
    echo "ok   $name"
  fi
}

# The good binary passes, so each failure below is the offending one's.
mkdir -p "$tmp/good"
cp "$good" "$tmp/good/"
if ! out=$(python3 "$check" "$objdump" "$table" "$tmp/good" 2>&1); then
  echo "FAIL good: $out"
  status=1
fi

expect newer "$table" "$4" "imports kernel32.dll GetTickCount64, which Windows 95 does not export"
expect unlisted "$table" "$5" "imports kernel32.dll Beep, which the table does not list"
expect tls "$table" "$6" "has a TLS directory"
expect version "$table" "$7" "Subsystem version 5.1 is above 4.0"
sed 's/^\(kernel32.dll | MoveFileExA | stub | [^|]*\)| [^|]* |/\1| - |/' "$table" >"$tmp/table.txt"
expect stub-without-how "$tmp/table.txt" "$good" "MoveFileExA is a stub on 95/98/Me and its row says neither"
exit "$status"
