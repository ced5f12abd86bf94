#!/usr/bin/env bash
# The monkey soak at scale: GAMES games from seed SEED, split over JOBS processes of the soak
# binary side by side, each on seeds of its own. A process that crashes or hangs is started
# again after the game it was playing, so one bad game does not cost the rest.
# Usage: tests/soak/soak.sh PATH/TO/monkey_soak GAMES SEED JOBS [LOG_FOLDER]
# Prints games, games per second, crashes, hangs, invariant breaks, leaked windows, peak memory
# and the first failing seed; the logs stay in LOG_FOLDER (a temporary folder by default).
set -euo pipefail

if [[ $# -lt 4 ]]; then
	echo "usage: $0 MONKEY_SOAK GAMES SEED JOBS [LOG_FOLDER]" >&2
	exit 2
fi
binary=$(realpath "$1")
games=$2
first=$3
jobs=$4
logs=${5:-$(mktemp -d)}
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen

# Plays seeds from..to-1 in one process after another until all are played; every game's
# outcome goes to its own line of the job's summary: "SEED ok|failed|crashed|hung KIND".
play_range() {
	local job=$1 from=$2 to=$3 log status last
	local summary="$logs/job-$job.summary"
	: >"$summary"
	while ((from < to)); do
		log="$logs/job-$job-from-$from.log"
		status=0
		/usr/bin/time -f "soak-peak-kib %M" -o "$log.time" env SKELVANE_SOAK_GAMES=$((to - from)) \
			SKELVANE_SOAK_SEED="$from" "$binary" >"$log" 2>&1 || status=$?
		awk -f "$(dirname "$0")/soak-outcomes.awk" "$log" >>"$summary"
		last=$(grep -o '^\[ RUN      \] Soak\.[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
		if [[ -z "$last" ]] || grep -q "^soak: [0-9]* games in" "$log"; then
			break
		fi
		# The process ended inside a game: that game crashed, or hung until the watchdog.
		if grep -q "^watchdog: Soak.$last " "$log"; then
			echo "$last hung watchdog" >>"$summary"
		else
			echo "$last crashed status-$status" >>"$summary"
		fi
		from=$((last + 1))
	done
}

start=$SECONDS
per=$(((games + jobs - 1) / jobs))
for ((j = 0; j < jobs; j++)); do
	from=$((first + j * per))
	to=$((from + per))
	((to > first + games)) && to=$((first + games))
	((from < to)) && play_range "$j" "$from" "$to" &
done
wait
seconds=$((SECONDS - start))

cat "$logs"/job-*.summary | sort -n >"$logs/all.summary"
count() { awk -v what="$1" '$2 == what' "$logs/all.summary" | wc -l; }
kind() { awk -v what="$1" '$3 == what' "$logs/all.summary" | wc -l; }
played=$(wc -l <"$logs/all.summary")
peak=$(cat "$logs"/*.time 2>/dev/null | awk '$1 == "soak-peak-kib" && $2 > m { m = $2 } END { print m + 0 }')
failing=$(awk '$2 != "ok" { print $1; exit }' "$logs/all.summary")
echo "soak: $played games in ${seconds} s, $(awk -v g="$played" -v s="$seconds" 'BEGIN { printf "%.1f", s ? g / s : 0 }') games/s, $jobs processes"
echo "soak: crashes $(count crashed), hangs $(count hung), invariant breaks $(kind invariant), leaked windows $(kind leak), other failures $(kind other)"
echo "soak: peak memory of a process $((peak / 1024)) MiB"
echo "soak: first failing seed ${failing:-none}"
echo "soak: logs in $logs"
[[ -z "$failing" ]]
