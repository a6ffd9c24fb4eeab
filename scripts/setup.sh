#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages. Idempotent and quiet.
# Usage: scripts/setup.sh [base] [wine]   (default: base)
set -euo pipefail

want=("$@")
[ ${#want[@]} -eq 0 ] && want=(base)

# python3-crcmod: the Python reference that bench_capture measures the reply parse against.
base_pkgs=(cmake ninja-build g++ libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
           g++-mingw-w64-i686 file pkgconf python3-crcmod)
# The wine tests: wine itself, and Debian's python3 for the serial probe's peer.
wine_pkgs=(wine wine32:i386 python3)

missing=()
need_i386=0
for group in "${want[@]}"; do
  case "$group" in
    base) pkgs=("${base_pkgs[@]}") ;;
    wine) pkgs=("${wine_pkgs[@]}"); need_i386=1 ;;
    *) echo "setup.sh: unknown group $group" >&2; exit 2 ;;
  esac
  for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ $need_i386 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
