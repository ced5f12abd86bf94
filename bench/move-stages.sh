#!/bin/sh
# Where a move's time goes, stage by stage, in the game and in its plain-Qt twin: the moves of
# moves.sh, with a uprobe on the function each stage starts in, recorded by perf and read back
# by move_stages.py. Figures, not pass or fail.
#
#   bench/move-stages.sh [BUILD_DIR] [ROUNDS] [MOVES] [SEED]   (defaults: build/default, 4, 20, 1)
#
# Needs what moves.sh needs, and root (uprobes) with perf (Debian's linux-perf). Each probe hit
# costs the program a few microseconds, so the totals run a little above moves.sh's.
set -eu

build=${1:-build/default}
rounds=${2:-4}
moves=${3:-20}
seed=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" != 0 ] || ! command -v perf >/dev/null; then
	echo "move-stages.sh: needs root and perf (apt-get install linux-perf)" >&2
	exit 2
fi

. "$here/probe-session.sh"
probe_enter_xvfb SKELVANE_STAGES_INSIDE_XVFB "$0" "$@"
probe_need move-stages.sh "$build" app/skelvane bench/move_probe bench/plain_qt_game \
	bench/alert_schedule
probe_fresh_home
group=skelvane_stages
trap 'perf probe -q -d "$group:*" 2>/dev/null || true; rm -rf "$scratch"' EXIT INT TERM

library() {
	/sbin/ldconfig -p | awk -v name="$1" '$1 == name { print $NF; exit }'
}

# A symbol's address in a file: exported (-D) from a library, any from a program of the build.
address() {
	nm $3 --defined-only "$1" | awk -v symbol="$2" \
		'{ split($3, name, "@") } name[1] == symbol { print "0x" $1; exit }'
}

probe() {
	at=$(address "$1" "$3" "$4")
	if [ -z "$at" ]; then
		echo "move-stages.sh: no $3 in $1" >&2
		exit 2
	fi
	perf probe -q -x "$1" -a "$group:$2=$at"
}

widgets=$(library libQt6Widgets.so.6)
gui=$(library libQt6Gui.so.6)
xcb=$(library libQt6XcbQpa.so.6)
perf probe -q -d "$group:*" 2>/dev/null || true
probe "$widgets" clicked _ZN15QAbstractButton7clickedEb -D
probe "$xcb" hidden _ZN10QXcbWindow4hideEv -D
probe "$xcb" shown _ZN10QXcbWindow4showEv -D
probe "$xcb" exposed _ZN10QXcbWindow17handleExposeEventEPK18xcb_expose_event_t -D
probe "$widgets" painting _ZN21QWidgetRepaintManager4syncEP7QWidgetRK7QRegion -D
probe "$gui" sent _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint -D
probe "$build/app/skelvane" alert_kit _ZN8KitAlertC1ERKN7display9AlertSpecESt8functionIFviEE ""
probe "$build/bench/plain_qt_game" alert_plain _ZN12_GLOBAL__N_14Game13ShowNextAlertEv ""
probe "$build/bench/move_probe" move move_probe_clicked ""

probe_moves "$build" "$rounds" "$moves" "$seed" \
	perf record -q -o "$scratch/stages.data" -e "$group:*" -a -- >"$scratch/probe.out"
sed -n 1p "$scratch/probe.out"
grep -A 4 'first thing to see' "$scratch/probe.out" || true
perf script -i "$scratch/stages.data" -F comm,time,event 2>/dev/null | python3 "$here/move_stages.py"
