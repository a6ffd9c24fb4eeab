#!/usr/bin/env bash
# Runs the demo host against the simulated reader, or against PORT when given.
# Usage: scripts/demo.sh [build-dir] [PORT]
# DACTA_DEMO names another build of the demo, DACTA_DEMO_OUT the image it writes
# (default fingerprint.pgm).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
port=${2:-}
if [ -z "$port" ]; then
  dir=$(mktemp -d)
  port="$dir/reader"
  "$build/tools/simreader/dacta-simreader" --link "$port" >"$dir/sim.log" 2>&1 &
  sim=$!
  trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$dir"' EXIT
  for _ in $(seq 100); do [ -e "$port" ] && break; sleep 0.05; done
  echo "simulated reader on $port"
fi
"${DACTA_DEMO:-$build/demo/dacta-demo}" "$port" "${DACTA_DEMO_OUT:-fingerprint.pgm}"
