#!/usr/bin/env bash
# Runs a command on a D-Bus session bus of its own, which ends with it, and answers the
# command's status. The program then sees the same bus whether or not the machine has a
# desktop session: without one Qt would start a bus that outlives the test (dbus-launch),
# and inside one it would talk to the session's own bus and accessibility bus.
# Usage: scripts/with-session-bus.sh COMMAND [ARGUMENT ...]
set -euo pipefail

if [[ $# -lt 1 ]]; then
	echo "usage: $0 COMMAND [ARGUMENT ...]" >&2
	exit 2
fi
# A session's accessibility bus is named by the session bus, or by these.
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID
# A runtime folder of its own too: the accessibility bus puts its socket at one fixed name in
# it (~/.cache/at-spi/bus without one), and runs side by side would take each other's.
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
status=0
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@" || status=$?
exit "$status"
