#!/usr/bin/env bash
# A whole game of the real program on an X server (run inside scripts/with-xvfb.sh): the 31
# moves of whole-game.steps from the first "Jet" to the game-over window, the name prompt, the
# saved table read back and "Start New Game". Halfway ("resume") the program is quit and started
# again, and the game taken up where it was left. With "keyboard" no button is clicked: the pointer
# only says which window the keys go to (there is no window manager). With "mouse" every button
# and alert is clicked; only what is typed goes through the keys: the amounts, the name and the
# Enter that ends each.
# Usage: whole-game.sh PATH/TO/skelvane keyboard|mouse PATH/TO/whole-game.steps
# With SHOTS=FOLDER, the first alert of each title and the first bank window of each mode are
# also saved there as pictures of the screen (scripts/screenshots.sh asks for them).
set -euo pipefail

binary=$1
mode=$2
steps=$3
export QT_QPA_PLATFORM=xcb
x_deadline=20

config=$(mktemp -d)
# Pictures for the screenshot script keep the desktop look it was asked for.
if [[ -n "${SHOTS:-}" && -d "${XDG_CONFIG_HOME:-}/qt6ct" ]]; then
	cp -r "$XDG_CONFIG_HOME/qt6ct" "$config/"
fi
export XDG_CONFIG_HOME=$config XDG_STATE_HOME=$config/state
pid=
line=0
fail() {
	echo "e2e whole game ($mode), step $line: $*" >&2
	[[ -n "$pid" ]] && kill "$pid" 2>/dev/null
	rm -rf "$config"
	exit 1
}
trap 'rm -rf "$config"' EXIT

# shellcheck source=scripts/x-windows.sh
source "$(dirname "$0")/../../scripts/x-windows.sh"

readonly places=("Bronx" "Ghetto" "Central Park" "Manhattan" "Coney Island" "Brooklyn")
readonly name="Whole Game"

declare -A shot_taken=()
# The whole screen, since alerts stand apart from their window; once a title.
shoot() {
	local title=$1 slug
	[[ -z "${SHOTS:-}" || -n "${shot_taken[$title]:-}" ]] && return 0
	shot_taken[$title]=1
	slug=$(tr 'A-Z ' 'a-z-' <<<"$title")
	xdotool sync >/dev/null 2>&1 || true
	sleep 0.3
	import -window root "$SHOTS/$slug.png"
	echo "saved $SHOTS/$slug.png"
}

# Where the keyboard's focus is, by the windows' tab order: the travel window's six places
# and Cancel, the main window's 24 drug buttons and its Sell, Jet and Buy; a bank window's Done
# and its two actions.
travel_focus=0
main_focus=0
money_focus=0

# Tabs from one place in a chain of n to another, then space.
tab_to() {
	local from=$1 to=$2 n=$3 keys=()
	for ((i = 0; i < (to - from + n) % n; i++)); do keys+=(Tab); done
	xdotool key "${keys[@]}" space
}

place_index() {
	local i
	for i in "${!places[@]}"; do [[ "${places[$i]}" == "$1" ]] && echo "$i" && return; done
	fail "no place $1"
}

# A button of the main window: "jet", or "sell" or "buy" with a drug's row. Tab goes along
# the rows (quantity, name, price of each drug), then Sell, Jet and Buy.
press_main() {
	local window=$1 what=$2 row=${3:-0} index x y
	case $what in
	jet) index=25 x=89 y=268 ;;
	sell) index=$((3 * row)) x=28 y=$((29 * row + 14)) ;;
	buy) index=$((3 * row + 2)) x=160 y=$((29 * row + 14)) ;;
	esac
	if [[ "$mode" == mouse ]]; then
		x_click "$window" "$x" "$y"
	else
		x_point_at "$window" 240 270
		tab_to "$main_focus" "$index" 27
		main_focus=$index
	fi
}

# The alert comes with this title; button b of n is pressed. Alerts place their buttons of
# 64 px, 6 px apart, from the right edge inside a margin of 9.
answer() {
	local title=$1 button=$2 count=$3 id
	id=$(x_alert "$title") || fail "no alert \"$title\""
	shoot "alert $title"
	if [[ "$mode" == mouse ]]; then
		eval "$(xdotool getwindowgeometry --shell "$id")"
		xdotool mousemove --window "$id" $((WIDTH - 41 - 70 * (count - 1 - button))) \
			$((HEIGHT - 21)) click 1
	else
		x_point_at "$id" 10 10
		if ((button == count - 1)); then xdotool key Return; else xdotool key Tab space; fi
	fi
	x_gone_id "$id" "$title" || fail "alert \"$title\" did not go"
}

# The amount window: the field has the focus, Enter is Ok.
type_amount() {
	local title=$1 text=$2 id
	id=$(x_window "$title") || fail "no window \"$title\""
	x_point_at "$id" 100 30
	xdotool type "$text"
	xdotool key Return
	x_gone_id "$id" "$title" || fail "\"$title\" did not take the answer"
}

# Done (0) or an action button (1, 2) of a bank window.
press_money() {
	local title=$1 button=$2 id
	id=$(x_window "$title") || fail "no window \"$title\""
	shoot "$title"
	if [[ "$mode" == mouse ]]; then
		eval "$(xdotool getwindowgeometry --shell "$id")"
		case $button in
		0) x_click "$id" 37 34 ;;
		1) x_click "$id" 106 34 ;;
		2) x_click "$id" $((WIDTH - 37)) 34 ;;
		esac
	else
		x_point_at "$id" 10 5
		tab_to "$money_focus" "$button" 3
		money_focus=$button
	fi
}

main=
final=
place=
state="$XDG_STATE_HOME/Vorlund/Skelvane/SavedGame"
"$binary" --seed 2189 &
pid=$!
jet=$(x_window Jet) || fail "no travel window"

while read -r step rest; do
	line=$((line + 1))
	[[ -z "$step" || "$step" == "#"* ]] && continue
	read -r -a words <<<"$rest"
	case $step in
	final) final=${words[0]} ;;
	travel)
		jet=$(x_window Jet) || fail "no travel window"
		place=$rest
		index=$(place_index "$rest")
		if [[ "$mode" == mouse ]]; then
			x_click "$jet" 48 $((61 + 29 * index))
		else
			x_point_at "$jet" 48 10
			tab_to "$travel_focus" "$index" 7
			travel_focus=$index
		fi
		main=$(x_window "$rest") || fail "no main window for $rest"
		;;
	jet)
		press_main "$main" jet
		x_window Jet >/dev/null || fail "Jet did not bring the travel window back"
		;;
	buy)
		press_main "$main" buy "${words[0]}"
		type_amount Buy "${words[1]}"
		;;
	sell)
		press_main "$main" sell "${words[0]}"
		type_amount Sell "${words[1]}"
		;;
	alert)
		n=${#words[@]}
		answer "${words[*]:0:n-2}" "${words[n - 2]}" "${words[n - 1]}"
		;;
	money)
		n=${#words[@]}
		title="${words[*]:0:n-2}"
		money_focus=0
		press_money "$title" "${words[n - 2]}"
		type_amount "Enter Amount" "${words[n - 1]}"
		;;
	done)
		press_money "$rest" 0
		x_gone "$rest" || fail "Done did not close $rest"
		;;
	resume)
		# "Quit" is the last item of the travel window's menu.
		jet=$(x_window Jet) || fail "no travel window to quit from"
		x_click "$jet" 20 10
		xdotool key Up Return
		end=$((SECONDS + x_deadline))
		while kill -0 "$pid" 2>/dev/null; do
			((SECONDS < end)) || fail "the program did not end after Quit"
			sleep 0.05
		done
		wait "$pid" || fail "the program ended with status $? after Quit"
		[[ -s "$state" ]] || fail "quitting did not keep the game in $state"
		# Without the seed: the saved game brings its own, and where its draws stood.
		"$binary" &
		pid=$!
		answer "Welcome Back" 1 2
		main=$(x_window "$place") || fail "the game was not taken up in $place"
		[[ -z "$(xdotool search --onlyvisible --name '^Jet$' 2>/dev/null || true)" ]] ||
			fail "the travel window came up with the game taken up"
		travel_focus=0 main_focus=0 money_focus=0
		press_main "$main" jet
		x_window Jet >/dev/null || fail "Jet did not bring the travel window back"
		;;
	*) fail "unknown step $step" ;;
	esac
done <"$steps"

# The game is over: the main window has gone, the name prompt is up.
x_gone_id "$main" "Ghetto" || fail "the main window stayed after the game"
[[ ! -e "$state" ]] || fail "the end of the game left the saved game $state"
type_amount "New High Score" "$name"
# The game-over window saves the table once it has the name, on its own thread.
table="$config/Vorlund/Skelvane/HighScores"
saved() {
	grep -qE "^\s*string Name = $name\$" "$table" 2>/dev/null &&
		grep -qE "^\s*int32 Score = $final\$" "$table"
}
end=$((SECONDS + x_deadline))
until saved; do
	((SECONDS < end)) || fail "no \"$name\" with $final in $table: $(cat "$table" 2>&1)"
	sleep 0.05
done

# "Start New Game" brings a fresh travel window; Cancel before its first move ends the program.
over=$(x_window "Game Over") || fail "no game-over window"
# Its one button has the focus, or Tab gives it.
if [[ "$mode" == mouse ]]; then x_click "$over" 127 150; else x_point_at "$over" 127 100 && xdotool key Tab space; fi
x_gone "Game Over" || fail "Start New Game left the game-over window"
jet=$(x_window Jet) || fail "no travel window for the new game"
if [[ "$mode" == mouse ]]; then
	x_click "$jet" 48 239
else
	x_point_at "$jet" 48 10
	tab_to 0 6 7
fi
end=$((SECONDS + x_deadline))
while kill -0 "$pid" 2>/dev/null; do
	((SECONDS < end)) || fail "the program did not end after Cancel"
	sleep 0.05
done
wait "$pid" || fail "the program ended with status $?"
pid=
echo "e2e whole game ($mode): passed"
