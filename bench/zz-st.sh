#!/bin/sh
set -eu
build=$1; runs=$2
. "$(dirname "$0")/probe-session.sh"
probe_enter_xvfb SKELVANE_STARTUP_INSIDE_XVFB "$0" "$@"
probe_fresh_home
"$build/bench/first_window_probe" --runs "$runs" --warmup 1 \
	"Jet" sh -c 'exec perf record -q -F 10000 --call-graph dwarf,32768 -o /work/runs/st.perf.$$ -- "$@"' sh "$build/app/skelvane"
