#!/bin/sh
# Time to the first painted window under Xvfb with Qt's xcb platform, inside a private session
# bus: the game against plain Qt building the same two windows (the baseline), and against an
# empty Qt window. Figures, not pass or fail.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build/default, 20)
#
# Needs the build's app/skelvane and bench/{first_window_probe,plain_qt_game,empty_qt_window},
# Xvfb, dbus-run-session and the fonts the game uses (fonts-dejavu-core).
set -eu

build=${1:-build/default}
runs=${2:-20}

# Xvfb on a free display (never a fixed number) and a session bus of its own, so that no Qt
# program starts dbus-launch and a bus daemon of its own in the middle of a timing; both end
# with the script. The script runs itself again inside them.
if [ -z "${SKELVANE_STARTUP_INSIDE_XVFB:-}" ]; then
	exec "$(dirname "$0")/../scripts/with-xvfb.sh" 1280x1024x24 \
		env SKELVANE_STARTUP_INSIDE_XVFB=1 dbus-run-session -- sh "$0" "$@"
fi

for program in app/skelvane bench/first_window_probe bench/plain_qt_game bench/empty_qt_window; do
	if [ ! -x "$build/$program" ]; then
		echo "startup.sh: $build/$program is missing; build with SKELVANE_BENCH=ON first" >&2
		exit 2
	fi
done

# The game reads its settings from here; a fresh folder each time keeps the runs alike and
# the user's own settings untouched.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=xcb

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$build/bench/first_window_probe" --runs "$runs" --warmup 2 \
	"Jet" "$build/bench/plain_qt_game" \
	:: "Jet" "$build/app/skelvane" \
	:: "Empty Qt window" "$build/bench/empty_qt_window"
