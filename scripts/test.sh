#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. With a preset name (asan, tsan) it runs the
# same suite in that build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
