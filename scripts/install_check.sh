#!/usr/bin/env bash
# Installs a built tree into a throwaway prefix and uses it as a host's build does:
# checks that it holds exactly the public files (no tests, tools or static library)
# and that each installed class header compiles on its own from the prefix, then
# builds the C demo (demo/dacta_demo.c) and the C++ host (demo/cxx_host.cpp with its
# own replies, demo/host_reply.cpp) against the installed library twice, with
# `pkg-config --cflags --libs dacta` and with find_package(dacta) (demo/find_package,
# demo/find_package_cxx), and runs each against the stateful simulated reader. The
# C++ host has a header of its own named utils/Utils.h (demo/host_include) ahead of
# the install's flags, which the library's headers must not take for theirs.
# Usage: scripts/install_check.sh [build-dir]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
fail() { echo "install_check.sh: $*" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build"

work=$(mktemp -d /tmp/dacta-install.XXXXXX)
reader_pid=
trap '[ -z "$reader_pid" ] || kill "$reader_pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix
echo "--- cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
libdir=${libdir:-lib}
version=$(sed -nE 's/^project\(libdacta VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
major=${version%%.*}
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
# shellcheck source=scripts/class_headers.sh
source scripts/class_headers.sh
expected=$(printf '%s\n' include/dacta.h include/dacta_export.h "${class_headers[@]/#/include/dacta/}" \
             "$libdir/libdacta.so" "$libdir/libdacta.so.$major" "$libdir/libdacta.so.$version" \
             "$libdir/pkgconfig/dacta.pc" "$libdir/cmake/dacta/dactaConfig.cmake" \
             "$libdir/cmake/dacta/dactaConfigVersion.cmake" "$libdir/cmake/dacta/dactaTargets.cmake" \
             "$libdir/cmake/dacta/dactaTargets-CONFIG.cmake" | sort)
got=$(cd "$prefix" && find . -type f -o -type l | sed 's:^\./::' |
      sed -E 's:^(.*/cmake/dacta/dactaTargets-)[a-z]+(\.cmake)$:\1CONFIG\2:' | sort)
if [ "$got" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$got") | sed 's/^/  expected< >installed /' >&2 || true
  fail "the install differs from what it should hold"
fi
[ "$(readlink "$prefix/$libdir/libdacta.so")" = "libdacta.so.$major" ] &&
  [ "$(readlink "$prefix/$libdir/libdacta.so.$major")" = "libdacta.so.$version" ] &&
  [ ! -L "$prefix/$libdir/libdacta.so.$version" ] || fail "libdacta.so links are not libdacta.so -> .so.$major -> .so.$version"
soname=$(objdump -p "$prefix/$libdir/libdacta.so.$version" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libdacta.so.$major" ] || fail "SONAME is '$soname', not libdacta.so.$major"
echo "  $(grep -c . <<<"$got") files, as expected; libdacta.so -> libdacta.so.$major -> libdacta.so.$version (SONAME $soname)"

# The demo must take libdacta.so.1 from the prefix, not from the build tree.
check_links_installed() {  # program
  local found
  found=$(ldd "$1" | awk '$1 == "libdacta.so.'"$major"'" {print $3}')
  [ "$found" = "$prefix/$libdir/libdacta.so.$major" ] || fail "$(basename "$1") loads libdacta from '$found'"
  echo "  $(basename "$1") loads $found"
}

# A host program against a fresh stateful simulated reader, as scripts/demo.sh runs one.
with_reader() {  # program args...   (the reader's link is added as the first argument)
  local dir=$work/reader-$((++readers)) rc=0
  mkdir "$dir"
  "$build/tools/simreader/dacta-simreader" --link "$dir/reader" --stateful --fingers 2 >"$dir/sim.log" 2>&1 &
  reader_pid=$!
  # The link appears before the reader's answers are set up; its "link:" line after.
  for _ in $(seq 200); do grep -q '^link: ' "$dir/sim.log" && break; sleep 0.05; done
  grep -q '^link: ' "$dir/sim.log" || { cat "$dir/sim.log" >&2; fail "the simulated reader did not come up"; }
  echo "simulated reader on $dir/reader"
  "$1" "$dir/reader" "${@:2}" || rc=$?
  kill "$reader_pid"; wait "$reader_pid" 2>/dev/null || true
  reader_pid=
  [ ! -L "$dir/reader" ] || fail "the simulated reader left its link behind on SIGTERM"
  [ $rc -eq 0 ] || fail "$(basename "$1") failed against the simulated reader"
}
readers=0

echo "--- the demo and the C++ host with pkg-config --cflags --libs dacta"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pc_flags=$(pkg-config --cflags --libs dacta)
echo "  dacta $(pkg-config --modversion dacta): $pc_flags"
[ "$(pkg-config --modversion dacta)" = "$version" ] || fail "dacta.pc says version $(pkg-config --modversion dacta)"
# shellcheck disable=SC2086  # the flags are words
cc -std=c11 -Wall -Wextra -Werror demo/dacta_demo.c $pc_flags -o "$work/dacta-demo-pkgconfig"
LD_LIBRARY_PATH=$prefix/$libdir check_links_installed "$work/dacta-demo-pkgconfig"
LD_LIBRARY_PATH=$prefix/$libdir DACTA_DEMO=$work/dacta-demo-pkgconfig DACTA_DEMO_OUT=$work/pkgconfig.pgm \
  bash scripts/demo.sh "$build"
# Each class header on its own, with only what dacta.pc gives: it brings what it needs.
cxx_flags=(-std=c++17 -Wall -Wextra -Wpedantic -Werror)
pc_cflags=$(pkg-config --cflags dacta)
# The library's folders stay below include/dacta/: no name of theirs is the host's.
pc_include=$(pkg-config --variable=includedir dacta)
# shellcheck disable=SC2086
[ "$(echo $pc_cflags)" = "-I$pc_include" ] && [ "$(realpath "$pc_include")" = "$prefix/include" ] ||
  fail "dacta.pc gives '$pc_cflags', not <prefix>/include alone"
# shellcheck disable=SC2086
check_class_headers c++ "${cxx_flags[@]}" $pc_cflags || fail "a class header is not usable from the install"
# shellcheck disable=SC2086
c++ "${cxx_flags[@]}" -Idemo/host_include demo/cxx_host.cpp demo/host_reply.cpp $pc_flags \
  -o "$work/dacta-cxx-host-pkgconfig"
LD_LIBRARY_PATH=$prefix/$libdir check_links_installed "$work/dacta-cxx-host-pkgconfig"
LD_LIBRARY_PATH=$prefix/$libdir with_reader "$work/dacta-cxx-host-pkgconfig"

echo "--- the demo and the C++ host with find_package(dacta)"
unset PKG_CONFIG_PATH
find_package_build() {  # project, its flags (-DCMAKE_..._FLAGS=...), program
  local dir found
  dir=$work/$(basename "$1")
  cmake -S "$1" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$2" >/dev/null
  found=$(sed -n 's/^dacta_DIR:PATH=//p' "$dir/CMakeCache.txt")
  [ "$found" = "$prefix/$libdir/cmake/dacta" ] || fail "find_package(dacta) found '$found' for $1"
  cmake --build "$dir" >/dev/null
  check_links_installed "$dir/$3"
}
targets=$prefix/$libdir/cmake/dacta/dactaTargets.cmake
[ "$(sed -n 's/^ *INTERFACE_INCLUDE_DIRECTORIES //p' "$targets")" = '"${_IMPORT_PREFIX}/include"' ] ||
  fail "dacta::dacta gives $(grep INTERFACE_INCLUDE_DIRECTORIES "$targets"), not <prefix>/include alone"
find_package_build demo/find_package "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror" dacta-demo
DACTA_DEMO=$work/find_package/dacta-demo DACTA_DEMO_OUT=$work/find_package.pgm bash scripts/demo.sh "$build"
# No standard asked for here: dacta::dacta brings C++17.
find_package_build demo/find_package_cxx "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror" dacta-cxx-host
with_reader "$work/find_package_cxx/dacta-cxx-host"
echo "=== install: the demo and the C++ host, each built both ways, ran against the installed library"
