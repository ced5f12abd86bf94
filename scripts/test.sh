#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then a short fuzz run of the text reader and
# of the saved game's reader.
# With a preset name (asan, tsan) it runs the same suite in that build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"

if [[ $# -eq 0 ]]; then
	# The fuzz target needs clang's libFuzzer; the suite above replays its inputs without it.
	cmake --preset fuzz -DSKELVANE_TESTS=ON >/dev/null
	cmake --build --preset fuzz -j"$(nproc)" --target textmessage_fuzz savedgame_fuzz
	ctest --test-dir build/fuzz -R '^(textmessage|savedgame)_fuzz$' --output-on-failure
fi
