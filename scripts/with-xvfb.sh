#!/usr/bin/env bash
# Runs a command under an X server of its own and answers the command's status.
# Usage: scripts/with-xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT ...]
# The server chooses a free display number itself (-displayfd): `xvfb-run -a` guesses one,
# and two runs started together can pick the same number, leaving one without a server.
# -noreset: a server resets whenever its last client leaves (a helper that looked for a
# window), and turns away whoever connects meanwhile.
set -euo pipefail

if [[ $# -lt 2 ]]; then
	echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT ...]" >&2
	exit 2
fi
screen=$1
shift

work=$(mktemp -d)
server=""
cleanup() {
	if [[ -n "$server" ]]; then
		kill "$server" 2>/dev/null || true
		wait "$server" 2>/dev/null || true
	fi
	rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!
# The server writes the number once it accepts connections; an early end of the server
# closes the pipe and leaves the number empty.
number=""
read -r -t 30 number <"$work/display" || true
if [[ -z "$number" ]]; then
	echo "$0: the X server did not start" >&2
	cat "$work/log" >&2
	exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
if ((status != 0)); then
	echo "$0: the command ended with status $status on display :$number; the server said:" >&2
	cat "$work/log" >&2
fi
exit "$status"
