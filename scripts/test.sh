#!/usr/bin/env bash
# Builds and runs every test: a normal build, an AddressSanitizer+UBSan build, the
# threading tests under ThreadSanitizer, the install with the demo built against it,
# the fuzz targets for a short time, the 32-bit Windows DLL with its tests under wine.
# Usage: scripts/test.sh [stage...]   stages: release asan tsan install fuzz windows (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(release asan tsan install fuzz windows)
jobs=$(nproc)

bash scripts/setup.sh base

configure_and_build() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DDACTA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

for stage in "${stages[@]}"; do
  echo "=== $stage ==="
  case "$stage" in
    release)
      configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
      ctest --test-dir build/release --output-on-failure -j 4 --timeout 300
      ;;
    asan)
      configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DDACTA_SANITIZE=address,undefined
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build/asan --output-on-failure -j 4 --timeout 600
      ;;
    tsan)
      configure_and_build build/tsan -DCMAKE_BUILD_TYPE=Debug -DDACTA_SANITIZE=thread
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir build/tsan --output-on-failure -L threads --timeout 600
      ;;
    install)
      configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
      bash scripts/install_check.sh build/release
      ;;
    fuzz)
      if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; else echo "no fuzz targets"; fi
      ;;
    windows)
      if [ -x scripts/windows.sh ]; then bash scripts/windows.sh; else echo "no windows build"; fi
      ;;
    *) echo "unknown stage $stage" >&2; exit 2 ;;
  esac
done
echo "=== all stages passed: ${stages[*]} ==="
