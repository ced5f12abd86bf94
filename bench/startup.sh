#!/bin/sh
# Time to the first painted window under Xvfb with Qt's xcb platform, inside a private session
# bus: the game against plain Qt building the same two windows (the baseline), and against an
# empty Qt window, bare and with one label (the first text's font set-up). Figures, not pass or
# fail.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build/default, 20)
#
# Needs the build's app/skelvane and bench/{first_window_probe,plain_qt_game,empty_qt_window},
# Xvfb, dbus-run-session and the fonts the game uses (fonts-dejavu-core).
set -eu

build=${1:-build/default}
runs=${2:-20}

. "$(dirname "$0")/probe-session.sh"
probe_enter_xvfb SKELVANE_STARTUP_INSIDE_XVFB "$0" "$@"
probe_need startup.sh "$build" app/skelvane bench/first_window_probe bench/plain_qt_game \
	bench/empty_qt_window
probe_fresh_home

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$build/bench/first_window_probe" --runs "$runs" --warmup 2 \
	"Jet" "$build/bench/plain_qt_game" \
	:: "Jet" "$build/app/skelvane" \
	:: "Empty Qt window" "$build/bench/empty_qt_window" \
	:: "Empty Qt window" "$build/bench/empty_qt_window" --with-text
