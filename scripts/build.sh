#!/usr/bin/env bash
# Configures and builds every tree; safe to run again (only what changed is
# rebuilt).
#   build/native      Release, benchmarks; native tools land in dist/native
#   build/native-san  Debug with ASan and UBSan, tests
#   build/win32       MinGW i686 Release, tests; deliverables land in dist/win32
#   build/fuzz        clang libFuzzer targets, when tests/fuzz defines one
# Arguments name a subset of trees: scripts/build.sh win32 native
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

configure() {
  local dir=$1
  shift
  cmake -S . -B "build/$dir" -G Ninja -Wno-dev "$@" >/dev/null
}

build() {
  echo "build: $1" >&2
  cmake --build "build/$1" -- -k 0 | grep -v -e '^\[[0-9]*/[0-9]*\] ' -e '^ninja: no work to do' ||
    [ "${PIPESTATUS[0]}" -eq 0 ]
}

tree_native() {
  configure native -DCMAKE_BUILD_TYPE=Release -DKV_DIST_DIR="$root/dist/native" \
    -DKV_BENCH=ON -DKV_TESTS=OFF
  build native
}

tree_native_san() {
  # Its own dist folder: sanitized tools must not replace the released ones.
  configure native-san -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON \
    -DKV_DIST_DIR="$root/build/native-san/dist"
  build native-san
}

tree_win32() {
  local toolchain=() file=cmake/i686-w64-mingw32.cmake stamp=build/win32/toolchain.stamp
  # The toolchain file is read once, at the first configure: a tree made
  # with another one (another thread model) starts afresh.
  if [ -e build/win32/CMakeCache.txt ] && ! cmp -s "$file" "$stamp"; then
    rm -rf build/win32/CMakeCache.txt build/win32/CMakeFiles
  fi
  if [ ! -e build/win32/CMakeCache.txt ]; then
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/$file")
    mkdir -p build/win32
    cp "$file" "$stamp"
  fi
  configure win32 "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON \
    -DKV_DIST_DIR="$root/dist/win32"
  build win32
}

tree_fuzz() {
  CC=clang CXX=clang++ configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON \
    -DKV_DIST_DIR="$root/build/fuzz/dist"
  if ninja -C build/fuzz -t targets all | grep '^fuzz_layout_reader:' >/dev/null; then
    build fuzz
  else
    echo "build: fuzz skipped (tests/fuzz defines no fuzz_layout_reader yet)" >&2
  fi
}

trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native native-san win32 fuzz)
for t in "${trees[@]}"; do
  case $t in
    native) tree_native ;;
    native-san) tree_native_san ;;
    win32) tree_win32 ;;
    fuzz) tree_fuzz ;;
    *) echo "build: no tree named $t" >&2; exit 2 ;;
  esac
done
