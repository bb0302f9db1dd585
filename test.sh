#!/usr/bin/env bash
# Installs what is missing, builds every tree and runs every test: natively
# under ASan and UBSan, under Wine on a private X display, and a short fuzz
# run. The last line is "N passed, N failed"; any failure exits non-zero.
#   KV_FUZZ_SECONDS  length of the fuzz run (60)
#   KV_WINE_JOBS     tests run at once under Wine (2)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

fuzz_seconds=${KV_FUZZ_SECONDS:-60}
wine_jobs=${KV_WINE_JOBS:-2}
logs=$root/build/logs

# Our own prefix, whatever the caller's environment says: it is the one we
# clean up.
export WINEPREFIX=$root/build/win32/wineprefix
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export UBSAN_OPTIONS=print_stacktrace=1

passed=0
failed=0
skipped=0
timings=()
tmp=
xvfb_pid=
wineserver_up=

cleanup() {
  trap - EXIT INT TERM HUP
  if [ -n "$wineserver_up" ]; then
    scripts/wine-run.sh --kill
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -z "$tmp" ] || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'echo "test.sh: interrupted" >&2; exit 130' INT TERM HUP

say() { echo "== $*" >&2; }

# Runs a step and records its duration under a name.
timed() {
  local name=$1 start=$SECONDS rc
  shift
  "$@"
  rc=$?
  timings+=("$name $((SECONDS - start))s")
  return "$rc"
}

summary() {
  echo "timings: ${timings[*]}" >&2
  # The last line is exactly "N passed, N failed"; skips are told before it.
  [ "$skipped" -gt 0 ] && echo "$skipped skipped (not counted)"
  echo "$passed passed, $failed failed"
}

fail_step() {
  echo "FAILED: $*" >&2
  failed=$((failed + 1))
}

# Counts one ctest run from its JUnit report. A run that failed without a
# failing test (a test list that could not be read, no test at all) counts
# as one failure. A test that could not start is a failure, not a skip.
count_ctest() {
  local report=$1 rc=$2 counts ok bad skip
  counts=$(python3 - "$report" <<'EOF'
import sys, xml.etree.ElementTree as ET
try:
    cases = list(ET.parse(sys.argv[1]).getroot().iter("testcase"))
except (OSError, ET.ParseError):
    cases = []
ok = bad = skip = 0
for case in cases:
    status = case.get("status")
    skipped = case.find("skipped")
    reason = skipped.get("message", "") if skipped is not None else ""
    if status == "run":
        ok += 1
    elif status == "disabled" or (status == "notrun" and reason.startswith("SKIP_")):
        skip += 1
    else:
        bad += 1
print(ok, bad, skip)
EOF
  )
  read -r ok bad skip <<<"$counts"
  if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
  passed=$((passed + ok))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  echo "   $ok passed, $bad failed, $skip skipped" >&2
}

# Runs the tests of one build tree; the console shows failures and the end.
run_ctest() {
  local tree=$1 jobs=$2 report=$logs/ctest-$1.xml rc
  rm -f "$report"
  ctest --test-dir "build/$tree" -j"$jobs" --timeout 600 --no-tests=error \
    --output-on-failure --output-junit "$report" >"$logs/ctest-$tree.log" 2>&1
  rc=$?
  grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec' \
    "$logs/ctest-$tree.log" | grep -v '^ *$' | tail -n 200 >&2
  count_ctest "$report" "$rc"
}

start_xvfb() {
  local display_file=$tmp/display i
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$display_file" >"$logs/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    if [ -s "$display_file" ]; then
      export DISPLAY=":$(head -n 1 "$display_file")"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$logs/xvfb.log" >&2
  return 1
}

run_fuzz() {
  local fuzzer=$1 corpus=$tmp/corpus artifacts=$root/build/fuzz/artifacts
  local dict=()
  [ -f tests/fuzz/layout.dict ] && dict=(-dict=tests/fuzz/layout.dict)
  # A copy: the run adds inputs, the committed seeds stay as they are.
  cp -r tests/fuzz/corpus "$corpus"
  mkdir -p "$artifacts"
  "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dict[@]}" "$corpus" >"$logs/fuzz.log" 2>&1
}

mkdir -p "$logs"
tmp=$(mktemp -d)

say "installing dependencies"
if ! timed install scripts/install-deps.sh; then
  fail_step "scripts/install-deps.sh"
  summary
  exit 1
fi

built=()
for tree in native native-san win32 fuzz; do
  say "building $tree"
  if timed "build-$tree" scripts/build.sh "$tree"; then
    built+=("$tree")
  else
    fail_step "build of $tree"
  fi
done
is_built() { [[ " ${built[*]} " == *" $1 "* ]]; }

if is_built native-san; then
  say "native tests (ASan, UBSan)"
  timed native-tests run_ctest native-san 2
fi

if is_built win32; then
  say "Windows tests under Wine"
  if timed xvfb start_xvfb && timed wine-prefix scripts/wine-run.sh --prepare; then
    # A clean start: nothing left of an earlier run, and no desktop started
    # without a display (where no window can be created).
    wineserver_up=1
    scripts/wine-run.sh --kill
    # Wine's server and desktop would otherwise quit between two tests.
    wineserver -p
    # Wine's services and desktop keep the standard error of the program that
    # started them: started by a test, they would hold ctest's pipe open and
    # the test would never end.
    scripts/wine-run.sh wineboot </dev/null >"$logs/wine-services.log" 2>&1
    # The desktop too would quit whenever no test program is on it.
    scripts/wine-run.sh build/win32/tests/support/desktop_keeper.exe \
      </dev/null >"$logs/desktop-keeper.log" 2>&1 &
    timed wine-tests run_ctest win32 "$wine_jobs"
  else
    fail_step "Xvfb or the Wine prefix"
  fi
fi

fuzzer=
is_built fuzz && fuzzer=$(find build/fuzz -name fuzz_layout_reader -type f -perm -u+x | head -n 1)
if [ -n "$fuzzer" ]; then
  say "fuzzing the layout reader for ${fuzz_seconds}s"
  if timed fuzz run_fuzz "$fuzzer"; then
    passed=$((passed + 1))
    grep -E '^(Done|stat::number_of_executed_units)' "$logs/fuzz.log" >&2
  else
    tail -n 60 "$logs/fuzz.log" >&2
    fail_step "fuzz_layout_reader (inputs in build/fuzz/artifacts)"
  fi
fi

summary
[ "$failed" -eq 0 ]
