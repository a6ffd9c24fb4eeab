#!/usr/bin/env bash
# The 32-bit Windows side: cross-builds dacta.dll (mingw-w64 i686) with its import
# library and the Windows test programs, checks the DLL (PE32 i386, export table,
# system DLLs and the shipped runtime only), installs it into build/win32/prefix and
# builds a C++ host against that install, then runs the test programs under wine
# against pseudo-terminals linked as COM ports of a throwaway wine prefix: the serial
# layer against a plain pty peer, the C interface through the installed dacta.dll
# against the simulated reader, and the C++ host, which catches exceptions thrown
# inside the library.
# Usage: scripts/windows.sh [build] [wine]   (default: both)
# DACTA_WIN32_BUILD: the build directory (default build/win32); DACTA_SIMREADER_BUILD:
# a native build to take the simulated reader from (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${DACTA_WIN32_BUILD:-build/win32}")
mingw=i686-w64-mingw32
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(build wine)

fail() { echo "windows.sh: $*" >&2; exit 1; }

# ---------------------------------------------------------------- build and checks

build_dll() {
  bash scripts/setup.sh base
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DDACTA_WERROR=ON >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

# The DACTA_ functions that include/dacta.h declares (the rule cmake/windows.cmake
# uses to write dacta.def).
header_functions() {
  [ -f include/dacta.h ] || return 0
  grep -E '^[[:space:]]*[A-Za-z_].*[^A-Za-z0-9_]DACTA_[A-Za-z0-9_]+[[:space:]]*\(' include/dacta.h |
    grep -vE '^[[:space:]]*#' | sed 's://.*$::' |
    sed -nE 's/^.*[^A-Za-z0-9_](DACTA_[A-Za-z0-9_]+)[[:space:]]*\(.*$/\1/p' | sort -u
}

# The names in a PE file's export table.
exports_of() {
  "$mingw-objdump" -p "$1" | awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next}
                                   on && /^[[:space:]]*$/ {on=0}
                                   on {print $NF}'
}

# The toolchain's runtime that ships beside dacta.dll (cmake/windows.cmake says why):
# exactly these, besides system DLLs, are what dacta.dll needs.
runtime_dlls=(libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)

imports_of() { "$mingw-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }

is_system_dll() {
  case "${1,,}" in
    kernel32.dll|setupapi.dll|advapi32.dll|msvcrt.dll|api-ms-win-*.dll) return 0 ;;
    *) return 1 ;;
  esac
}

# System DLLs and the names given, nothing else.
check_imports() {  # file [allowed-dll...]
  local file=$1 dll bad=0; shift
  local allowed=" ${*,,} "
  while read -r dll; do
    is_system_dll "$dll" || [[ "$allowed" == *" ${dll,,} "* ]] ||
      { echo "  $(basename "$file") needs $dll" >&2; bad=1; }
  done < <(imports_of "$file")
  [ $bad -eq 0 ] || fail "$(basename "$file") needs DLLs that are not shipped"
  echo "  $(basename "$file") imports: $(imports_of "$file" | tr '\n' ' ')"
}

# For each mangled name on stdin, the names of its nested scopes, space-separated:
# "NuboLib Comm Win32CommChannel openChannel" for
# _ZN7NuboLib4Comm16Win32CommChannel11openChannelEv, "UsbSerialDevicesNubo" for
# _ZTV20UsbSerialDevicesNubo; an empty line for a name that is not mangled.
name_parts() {
  python3 -c '
import re, sys
for name in sys.stdin.read().split():
    m = re.match(r"_Z(?:T[VIS]|GV|Th[n0-9]*_|Tv[n0-9]*_[n0-9]*_)?(?:NK?)?", name)
    rest, parts = (name[m.end():] if m else ""), []
    while rest[:1].isdigit():
        digits = re.match(r"[0-9]+", rest).group()
        size = int(digits)
        parts.append(rest[len(digits):len(digits) + size])
        rest = rest[len(digits) + size:]
    print(" ".join(parts))
'
}

check_dll() {
  local dll=$build/dacta.dll implib=$build/libdacta.dll.a
  echo "--- checking $dll"
  [ -f "$dll" ] || fail "no dacta.dll"
  "$mingw-objdump" -f "$dll" | grep -q 'file format pei-i386' || fail "dacta.dll is not PE32 i386"
  if command -v file >/dev/null; then
    file -b "$dll" | grep -Eq '^PE32 executable \(DLL\).*(80386|i386)' || fail "file(1) says: $(file -b "$dll")"
  fi
  echo "  PE32 DLL, i386"
  [ -f "$implib" ] && [ "$("$mingw-dlltool" -I "$implib")" = "dacta.dll" ] || fail "no import library for dacta.dll"
  echo "  import library: $(basename "$implib")"
  check_imports "$dll" "${runtime_dlls[@]}"

  local exports declared
  exports=$(exports_of "$dll")
  declared=$(header_functions)
  # The C functions: exactly those of the header, undecorated.
  local c_exports
  c_exports=$(grep -E '^_?DACTA_' <<<"$exports" | sort -u || true)
  if [ "$c_exports" != "$declared" ]; then
    diff <(echo "$declared") <(echo "$c_exports") | sed 's/^/  header< >dll /' >&2 || true
    fail "the DACTA_ exports differ from include/dacta.h"
  fi
  local count
  count=$(grep -c . <<<"$declared" || true)
  if [ -f include/dacta.h ]; then
    # The interface: exactly 35 C functions and DispositivoNuboConectado.
    [ "$count" -eq 35 ] || fail "include/dacta.h declares $count DACTA_ functions, not 35"
    echo "  the 35 DACTA_ functions exported, undecorated, as the header declares"
    grep -qE '^_Z.*24DispositivoNuboConectado' <<<"$exports" || fail "DispositivoNuboConectado is not exported"
  else
    echo "  (no include/dacta.h yet: no C functions to check)"
  fi
  # The classes marked DACTA_API.
  local classes
  classes=$(grep -rhoE 'class[[:space:]]+DACTA_API[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' src include 2>/dev/null |
            awk '{print $NF}' | sort -u)
  # Everything else: mangled names (functions, members, vtables, type info, thunks)
  # inside NuboLib or inside an exported class, and DispositivoNuboConectado;
  # nothing of the runtime.
  local stray
  stray=$(grep -vE '^DACTA_' <<<"$exports" | paste -d' ' - <(grep -vE '^DACTA_' <<<"$exports" | name_parts) |
          awk -v allowed="NuboLib DispositivoNuboConectado $(echo $classes)" '
            BEGIN { n = split(allowed, list, " "); for (i = 1; i <= n; i++) ok[list[i]] = 1 }
            !(NF >= 2 && ($2 in ok)) { print $1 }' || true)
  [ -z "$stray" ] || { echo "$stray" | sed 's/^/  stray export: /' >&2; fail "dacta.dll exports names outside the interface"; }
  # Every class marked DACTA_API that the library defines shows up in the table:
  # as a scope of an exported name (its members, vtable or type info), not merely
  # as an argument type. One that nothing defines yet is only named.
  local scopes defined class missing=0
  scopes=$(name_parts <<<"$exports" | tr ' ' '\n' | sort -u)
  defined=$("$mingw-nm" --defined-only -g "$build/libdacta_static.a" 2>/dev/null |
            awk 'NF >= 3 {sub(/^_/, "", $3); print $3}' | name_parts | tr ' ' '\n' | sort -u)
  for class in $classes; do
    if grep -qx "$class" <<<"$scopes"; then
      :
    elif grep -qx "$class" <<<"$defined"; then
      echo "  class $class is defined but not exported" >&2; missing=1
    else
      echo "  (class $class: nothing of it is defined yet)"
    fi
  done
  [ $missing -eq 0 ] || fail "exported classes missing from dacta.dll"
  echo "  exports: $count DACTA_ functions, $(grep -c . <<<"$exports") names in all"
}

# ---------------------------------------------------------------- install

prefix=$build/prefix
# The class headers the install holds, and their check.
# shellcheck source=scripts/class_headers.sh
source scripts/class_headers.sh

# `cmake --install` into build/win32/prefix: exactly the public files, and in bin/
# dacta.dll with the runtime it needs, all of it and nothing more.
install_dll() {
  echo "--- installing into $prefix"
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  local expected got
  expected=$(printf '%s\n' bin/dacta.dll "${runtime_dlls[@]/#/bin/}" include/dacta.h include/dacta_export.h \
               "${class_headers[@]/#/include/dacta/}" \
               lib/dacta.def lib/libdacta.dll.a lib/pkgconfig/dacta.pc lib/cmake/dacta/dactaConfig.cmake \
               lib/cmake/dacta/dactaConfigVersion.cmake lib/cmake/dacta/dactaTargets.cmake \
               lib/cmake/dacta/dactaTargets-CONFIG.cmake | sort)
  got=$(cd "$prefix" && find . -type f -o -type l | sed 's:^\./::' |
        sed -E 's:^(lib/cmake/dacta/dactaTargets-)[a-z]+(\.cmake)$:\1CONFIG\2:' | sort)
  if [ "$got" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$got") | sed 's/^/  expected< >installed /' >&2 || true
    fail "the install differs from what it should hold"
  fi
  echo "  $(grep -c . <<<"$got") files, as expected"
  # The DLLs that dacta.dll needs, followed through each other's imports.
  local needed=() queue=(dacta.dll) dll dep
  while [ ${#queue[@]} -gt 0 ]; do
    dll=${queue[0]}; queue=("${queue[@]:1}")
    [ -f "$prefix/bin/$dll" ] || fail "bin/$dll is needed but not installed"
    while read -r dep; do
      is_system_dll "$dep" && continue
      [[ " ${needed[*]} " == *" $dep "* ]] && continue
      needed+=("$dep"); queue+=("$dep")
    done < <(imports_of "$prefix/bin/$dll")
  done
  [ "$(printf '%s\n' "${needed[@]}" | sort)" = "$(printf '%s\n' "${runtime_dlls[@]}" | sort)" ] ||
    fail "dacta.dll needs ${needed[*]}; bin/ ships ${runtime_dlls[*]}"
  echo "  bin/: dacta.dll and the runtime it needs: ${runtime_dlls[*]}"
}

# cxx_host as a host of the same toolchain builds it from the install: the include
# path from the installed dacta.pc (include/ alone), behind a header of the host's own
# named utils/Utils.h (demo/host_include); the installed import library, and the
# shared runtime that bin/ ships (no -static: its exceptions must cross into dacta.dll
# and back). With it the host's own replies (demo/host_reply.cpp).
cxx_host=$build/cxx-host/cxx_host.exe

build_cxx_host() {
  echo "--- cxx_host against $prefix"
  local cflags cxx=("$mingw-g++-posix" -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror)
  cflags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags dacta)
  # shellcheck disable=SC2086  # the flags are words
  check_class_headers "${cxx[@]}" $cflags || fail "a class header is not usable from the install"
  mkdir -p "$(dirname "$cxx_host")"
  # shellcheck disable=SC2086
  "${cxx[@]}" -Idemo/host_include $cflags tests/win32/cxx_host.cpp demo/host_reply.cpp "$prefix/lib/libdacta.dll.a" \
    -shared-libgcc -o "$cxx_host"
  echo "  -Idemo/host_include $cflags, lib/libdacta.dll.a"
}

# ---------------------------------------------------------------- wine harness
# A throwaway prefix with a wineserver of our own: one that wine starts by itself
# leads its own session, takes the first pty it opens as its controlling terminal
# and gets SIGHUP when that pty's master closes (an unplug). In the foreground here
# it stays in our session and opens no controlling terminal.

wine_pids=()
wineserver_pid=

wine_start() {
  bash scripts/setup.sh wine
  # A signal ends the script through its EXIT trap, so nothing is left running.
  trap 'exit 130' INT TERM HUP
  # No Mono or Gecko: nothing here needs them, and no installer dialog can come up.
  export WINEPREFIX WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPREFIX=$(mktemp -d /tmp/dacta-wine.XXXXXX)
  wine_logs=$build/wine-logs
  rm -rf "$wine_logs" && mkdir -p "$wine_logs"
  trap wine_stop EXIT
  wineserver -f -p60 >"$wine_logs/wineserver.log" 2>&1 &
  wineserver_pid=$!
  local start end
  start=$(date +%s%N)
  wineboot -i >"$wine_logs/wineboot.log" 2>&1 || { cat "$wine_logs/wineboot.log" >&2; fail "wineboot -i failed"; }
  end=$(date +%s%N)
  echo "--- wine prefix $WINEPREFIX ready: wineboot -i took $(( (end - start) / 1000000 )) ms"
}

wine_stop() {
  local pid i
  for pid in "${wine_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A peer that does not end on SIGTERM within 5 s is killed.
  for i in $(seq 50); do
    pid=
    for pid in "${wine_pids[@]}"; do kill -0 "$pid" 2>/dev/null && break; pid=; done
    [ -z "$pid" ] && break
    sleep 0.1
  done
  for pid in "${wine_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  wine_pids=()
  if [ -n "$wineserver_pid" ]; then
    wineserver -k 2>/dev/null || kill -KILL "$wineserver_pid" 2>/dev/null || true
    wait "$wineserver_pid" 2>/dev/null || true
    wineserver_pid=
  fi
  [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX"
  return 0
}

# The DOS name wine gives a pseudo-terminal slave: COMn is $WINEPREFIX/dosdevices/comn.
wine_com_link() { echo "$WINEPREFIX/dosdevices/com$1"; }

# Links an existing slave (/dev/pts/N) as COMn.
wine_link_port() {  # n slave
  ln -sfn "$2" "$(wine_com_link "$1")"
}

# Starts a program that plays the reader and links its pty as COMn itself; it gets
# the link's path as its last argument (tests/win32/pty_peer.py LOG, or the
# simulated reader as `dacta-simreader ... --link`). Waits until the link exists.
wine_start_peer() {  # n log command...
  local n=$1 log=$2; shift 2
  local link
  link=$(wine_com_link "$n")
  rm -f "$link"
  "$@" "$link" >"$log" 2>&1 &
  wine_pids+=($!)
  local i
  for i in $(seq 100); do [ -L "$link" ] && return 0; sleep 0.1; done
  cat "$log" >&2
  fail "the peer for COM$n did not come up"
}

# Runs a Windows program, at most $wine_timeout seconds (default 300); its output
# goes to a log, then to the terminal. Not through a pipe: a wine service started
# on the way would inherit it and hold the reader of the pipe until it exits.
wine_run() {  # log exe args...
  local log=$1 rc=0; shift
  timeout "${wine_timeout:-300}" wine "$@" >"$log" 2>&1 || rc=$?
  cat "$log"
  [ $rc -ne 124 ] || echo "  timed out after ${wine_timeout:-300} s"
  return $rc
}

# A Windows path for a Unix one: wine maps / to Z:.
wine_path() { local unix=$1; printf 'Z:%s' "${unix//\//\\}"; }

# The simulated reader runs natively: from the build tree of the release stage
# (or DACTA_SIMREADER_BUILD) when there is one (brought up to date), else from one
# of its own.
build_simreader() {
  local dir
  dir=$(realpath -m "${DACTA_SIMREADER_BUILD:-build/release}")
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    dir=$build-sim
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDACTA_WERROR=ON >/dev/null
  fi
  cmake --build "$dir" --target dacta-simreader >/dev/null
  simreader=$dir/tools/simreader/dacta-simreader
}

# dacta_host against the simulated reader behind COMn, scripted through its
# control FIFOs; the fingerprint it captures is kept as capture-comN.pgm.
run_host() {  # n port-name
  local n=$1 name=$2
  local control=$WINEPREFIX/control-com$n
  wine_start_peer "$n" "$wine_logs/simreader-com$n.log" "$simreader" --verbose --control "$control" --link
  local i
  for i in $(seq 50); do [ -p "$control/out" ] && break; sleep 0.1; done
  echo "--- dacta_host $name"
  wine_timeout=150 wine_run "$wine_logs/host-com$n.log" 'C:\host\dacta_host.exe' "$name" "$(wine_path "$control")" \
    "$(wine_path "$wine_logs/capture-com$n.pgm")" || fail "dacta_host $name failed (logs in $wine_logs)"
}

# cxx_host, a C++ host sharing the runtime beside dacta.dll, against the simulated
# reader behind COMn: exceptions from inside the library reach its handlers.
run_cxx_host() {  # n
  local n=$1
  cp "$cxx_host" "$WINEPREFIX/drive_c/host/"
  check_imports "$WINEPREFIX/drive_c/host/cxx_host.exe" "${runtime_dlls[@]}" dacta.dll
  local log=$wine_logs/simreader-cxx-com$n.log i
  wine_start_peer "$n" "$log" "$simreader" --verbose --link
  # The link appears before the reader's answers are set up; its "link:" line after.
  for i in $(seq 100); do grep -q '^link: ' "$log" && break; sleep 0.1; done
  grep -q '^link: ' "$log" || { cat "$log" >&2; fail "the simulated reader for COM$n did not come up"; }
  echo "--- cxx_host COM$n"
  wine_timeout=150 wine_run "$wine_logs/cxx-host-com$n.log" 'C:\host\cxx_host.exe' "COM$n" ||
    fail "cxx_host COM$n failed (logs in $wine_logs)"
}

run_wine_tests() {
  [ -f "$prefix/bin/dacta.dll" ] && [ -f "$cxx_host" ] || fail "nothing installed in $prefix: run the build step first"
  wine_start
  local probe=$build/tests-win32/serial_probe.exe
  check_imports "$probe"
  # The installed bin/ folder as on a host machine, the C hosts beside it with their
  # runtime linked in: dacta.dll loads and every export resolves.
  local host_dir=$WINEPREFIX/drive_c/host
  mkdir -p "$host_dir"
  cp "$prefix/bin/"* "$build/tests-win32/dll_load.exe" "$host_dir/"
  check_imports "$host_dir/dll_load.exe"
  echo "--- dll_load dacta.dll (installed bin/: $(ls "$prefix/bin" | tr '\n' ' '))"
  # The names go in a file: the export table outgrows a Windows command line.
  exports_of "$host_dir/dacta.dll" >"$host_dir/exports.txt"
  wine_run "$wine_logs/dll_load.log" 'C:\host\dll_load.exe' 'C:\host\dacta.dll' '@C:\host\exports.txt' ||
    fail "dacta.dll does not load under wine"
  # A short name and one that needs the \\.\ form.
  wine_start_peer 5 "$wine_logs/peer-com5.log" python3 tests/win32/pty_peer.py "$wine_logs/peer-com5.trace"
  wine_start_peer 10 "$wine_logs/peer-com10.log" python3 tests/win32/pty_peer.py "$wine_logs/peer-com10.trace"
  echo "--- serial_probe COM5"
  wine_run "$wine_logs/probe-com5.log" "$probe" COM5 || fail "serial_probe COM5 failed (logs in $wine_logs)"
  echo "--- serial_probe \\\\.\\COM10"
  wine_run "$wine_logs/probe-com10.log" "$probe" '\\.\COM10' || fail "serial_probe \\\\.\\COM10 failed (logs in $wine_logs)"
  # The C interface through dacta.dll; the port name sticks for a process, so one
  # run per name.
  build_simreader
  cp "$build/tests-win32/dacta_host.exe" "$host_dir/"
  check_imports "$host_dir/dacta_host.exe"
  run_host 3 COM3
  run_host 12 '\\.\COM12'
  run_cxx_host 4
  # A hung-up wineserver dumps its objects to its log; ours should stay quiet.
  [ ! -s "$wine_logs/wineserver.log" ] || echo "  note: wineserver wrote $(wc -c <"$wine_logs/wineserver.log") bytes"
  wine_stop
}

for step in "${steps[@]}"; do
  case "$step" in
    build) build_dll; check_dll; install_dll; build_cxx_host ;;
    wine) run_wine_tests ;;
    *) fail "unknown step $step" ;;
  esac
done
echo "=== windows: ${steps[*]} passed"
