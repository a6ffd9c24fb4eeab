#!/usr/bin/env bash
# Builds the library (libdacta.so) and runs the demo against the simulated reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh base
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
bash scripts/demo.sh build/release
