#!/usr/bin/env bash
# Runs the demo host against the simulated reader, or against PORT when given.
# Usage: scripts/demo.sh [build-dir] [PORT]
# DACTA_DEMO names another build of the demo, DACTA_DEMO_OUT the image it writes
# (default fingerprint.pgm). The simulated reader is the stateful one (two fingers
# presented in turn); DACTA_SIMREADER_ARGS replaces its options (empty: scripted).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
port=${2:-}
if [ -z "$port" ]; then
  dir=$(mktemp -d)
  port="$dir/reader"
  # shellcheck disable=SC2086  # the options are words
  "$build/tools/simreader/dacta-simreader" --link "$port" ${DACTA_SIMREADER_ARGS---stateful --fingers 2} \
    >"$dir/sim.log" 2>&1 &
  sim=$!
  trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$dir"' EXIT
  # The link appears before the reader's answers are set up; its "link:" line after.
  for _ in $(seq 200); do grep -q '^link: ' "$dir/sim.log" && break; sleep 0.05; done
  grep -q '^link: ' "$dir/sim.log" || { cat "$dir/sim.log" >&2; echo "the simulated reader did not come up" >&2; exit 1; }
  echo "simulated reader on $port"
fi
"${DACTA_DEMO:-$build/demo/dacta-demo}" "$port" "${DACTA_DEMO_OUT:-fingerprint.pgm}"
