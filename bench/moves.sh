#!/bin/sh
# Time of a move under Xvfb with Qt's xcb platform, inside a private session bus: from a real
# click on a location of the travel window to the main window painted with the new day, and to
# the first alert the move brings painted, the game against its plain-Qt twin (the baseline).
# Figures, not pass or fail.
#
#   bench/moves.sh [BUILD_DIR] [ROUNDS] [MOVES] [SEED]     (defaults: build/default, 15, 20, 1)
#
# Every move counts, the first of each game too. The game plays SEED every round, so each run
# meets the same days and the same alerts; the probe reports which. The twin shows the same
# alerts on the same moves, from the list alert_schedule draws by the game's rules for SEED; the
# probe says whether the two met the same alerts, move by move.
#
# Needs the build's app/skelvane and bench/{move_probe,plain_qt_game,alert_schedule} (move_probe is built
# where libxtst-dev is installed), Xvfb, dbus-run-session and fonts-dejavu-core.
set -eu

build=${1:-build/default}
rounds=${2:-15}
moves=${3:-20}
seed=${4:-1}

. "$(dirname "$0")/probe-session.sh"
probe_enter_xvfb SKELVANE_MOVES_INSIDE_XVFB "$0" "$@"
probe_need moves.sh "$build" app/skelvane bench/move_probe bench/plain_qt_game \
	bench/alert_schedule
probe_fresh_home

probe_moves "$build" "$rounds" "$moves" "$seed"
