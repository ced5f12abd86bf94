# Sourced by the X probe scripts (startup.sh, moves.sh, move-stages.sh): the session they time in.

# Xvfb on a free display (never a fixed number) and a session bus of its own, so that no Qt
# program starts dbus-launch and a bus daemon of its own in the middle of a timing; both end
# with the script. The script runs itself again inside them, marked by the variable named
# first. Call it as: probe_enter_xvfb MARKER "$0" "$@"
probe_enter_xvfb() {
	marker=$1
	script=$2
	shift 2
	if [ -z "$(printenv "$marker" || true)" ]; then
		exec "$(dirname "$script")/../scripts/with-xvfb.sh" 1280x1024x24 \
			env "$marker=1" dbus-run-session -- sh "$script" "$@"
	fi
}

# Exits 2 unless the build holds every program named after the script's name and the build.
probe_need() {
	who=$1
	build=$2
	shift 2
	for program in "$@"; do
		if [ ! -x "$build/$program" ]; then
			echo "$who: $build/$program is missing; build with SKELVANE_BENCH=ON first" >&2
			exit 2
		fi
	done
}

# The game reads its settings and keeps its game in progress here; a fresh folder each time
# keeps the runs alike and the user's own settings and game untouched. Gone when the script
# ends.
probe_fresh_home() {
	scratch=$(mktemp -d)
	trap 'rm -rf "$scratch"' EXIT INT TERM
	mkdir -m 700 "$scratch/runtime"
	export XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state"
	export XDG_RUNTIME_DIR="$scratch/runtime"
	export QT_QPA_PLATFORM=xcb
}

# The moves of moves.sh: the twin and the game, each game started afresh, the twin given the
# alerts the game draws for the seed. Words after the four numbers name a command that runs
# the probe (a recorder, for move-stages.sh). Call it as:
#   probe_moves BUILD ROUNDS MOVES SEED [COMMAND...]
probe_moves() {
	build=$1
	rounds=$2
	moves=$3
	seed=$4
	shift 4
	echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, load average: $(cut -d ' ' -f 1-3 /proc/loadavg), seed $seed"
	"$build/bench/alert_schedule" "$seed" "$moves" >"$scratch/alerts"
	# Every game starts afresh: a game kept from the round before would open with its question.
	fresh='rm -rf "$XDG_STATE_HOME"; exec "$@"'
	"$@" "$build/bench/move_probe" --rounds "$rounds" --moves "$moves" --warmup 0 \
		"plain Qt twin" sh -c "$fresh" sh "$build/bench/plain_qt_game" --alerts "$scratch/alerts" \
		:: "skelvane" sh -c "$fresh" sh "$build/app/skelvane" --seed "$seed"
}
