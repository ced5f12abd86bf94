#!/usr/bin/env bash
# Runs the program and checks how it ended and what it wrote.
# Usage: expect-run.sh STATUS STREAM PATTERN COMMAND [ARGUMENT ...]
# STREAM (stdout or stderr) must match the extended regular expression PATTERN and hold as
# many lines as LINES says (any when unset); the other stream must stay empty.
set -euo pipefail

expected=$1 stream=$2 pattern=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
timeout 30 "$@" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
other=stderr
[[ "$stream" == stderr ]] && other=stdout

fail() {
	echo "$*" >&2
	echo "--- stdout:" >&2
	cat "$work/stdout" >&2
	echo "--- stderr:" >&2
	cat "$work/stderr" >&2
	exit 1
}

((status == expected)) || fail "ended with status $status, not $expected"
grep -Eq -- "$pattern" "$work/$stream" || fail "$stream does not match: $pattern"
[[ ! -s "$work/$other" ]] || fail "$other is not empty"
if [[ -n "${LINES:-}" ]]; then
	lines=$(wc -l <"$work/$stream")
	((lines == LINES)) || fail "$stream has $lines lines, not $LINES"
fi
echo "passed"
