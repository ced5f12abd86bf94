#!/bin/sh
# Memory over a long sitting: GAMES whole games of the monkey soak (random legal presses
# through the real windows, offscreen) in one process, and the process's peak resident memory
# and the heap in use after 10, 100 and GAMES games. Figures, not pass or fail. With "sitting"
# the games follow one another in one application through "Start New Game", as a player's do;
# without it each game has an application of its own, as in the soak.
#
#   bench/memory.sh [SOAK_BINARY] [GAMES] [SEED] [sitting]
#       (defaults: build/default/tests/soak/monkey_soak, 1000, 1)
#
# Pin it where it may run, e.g. taskset -c 0-9 bench/memory.sh build/ci/tests/soak/monkey_soak.
set -eu

binary=${1:-build/default/tests/soak/monkey_soak}
games=${2:-1000}
seed=${3:-1}
sitting=0
[ "${4:-}" = sitting ] && sitting=1

if [ ! -x "$binary" ]; then
	echo "memory.sh: no soak program at $binary (build the tests first)" >&2
	exit 2
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs to run on, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
status=0
QT_QPA_PLATFORM=offscreen SKELVANE_SOAK_GAMES=$games SKELVANE_SOAK_SEED=$seed \
	SKELVANE_SOAK_SITTING=$sitting "$binary" \
	>"$log" 2>&1 || status=$?
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

# "soak: game SEED ok, M moves, T s, peak memory P KiB, heap in use H KiB", one a game.
awk -v last="$games" '
	/^soak: game [0-9]+ / {
		played++
		for (i = 1; i <= NF; i++) {
			if ($i == "peak") peak = $(i + 2)
			if ($i == "use") heap = $(i + 1)
		}
		if (played == 10 || played == 100 || played == last)
			printf "after %d games: peak memory %.1f MiB, heap in use %.1f MiB\n", played, peak / 1024, heap / 1024
	}
	/^soak: [0-9]+ games in/ { print }
	END { if (played < last) printf "only %d of %d games played\n", played, last }
' "$log"
if [ "$status" -ne 0 ]; then
	echo "memory.sh: the soak failed (status $status); its first failing seed:" >&2
	grep '^soak: first failing seed' "$log" >&2 || true
	exit 1
fi
