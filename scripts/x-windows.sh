# shellcheck shell=bash
# Finding and pressing the game's windows on an X server with xdotool. Sourced by the
# end-to-end tests and the screenshot script, not run. Every wait ends after x_deadline
# seconds (set it before use) and then answers non-zero.
: "${x_deadline:?set x_deadline before sourcing}"

# The id of the visible window with exactly this title, once it is there.
x_window() {
	local end=$((SECONDS + x_deadline)) id
	while ((SECONDS < end)); do
		id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
		if [[ -n "$id" ]]; then
			echo "$id"
			return 0
		fi
		sleep 0.05
	done
	echo "no window \"$1\" within ${x_deadline}s" >&2
	return 1
}

x_gone() {
	local end=$((SECONDS + x_deadline))
	while ((SECONDS < end)); do
		xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
		sleep 0.05
	done
	echo "window \"$1\" still there after ${x_deadline}s" >&2
	return 1
}

# The title of whichever of these windows shows first.
x_first_of() {
	local end=$((SECONDS + x_deadline)) title
	while ((SECONDS < end)); do
		for title in "$@"; do
			if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
				echo "$title"
				return 0
			fi
		done
		sleep 0.05
	done
	return 1
}

# Frame coordinates are the game's; on the screen they are QT_SCALE_FACTOR times larger, and
# x_font_scale times more (set it when the desktop's font grows the game's windows).
x_scaled() {
	awk -v v="$1" -v s="${QT_SCALE_FACTOR:-1}" -v f="${x_font_scale:-1}" \
		'BEGIN { printf "%d", int(v * f + 0.5) * s + 0.5 }'
}

# A window's size on the screen, as WIDTHxHEIGHT.
x_size() {
	xdotool getwindowgeometry "$1" | awk '/Geometry:/ { print $2 }'
}

# A click at a point of a window's content area (its frame coordinates).
x_click() {
	xdotool mousemove --window "$1" "$(x_scaled "$2")" "$(x_scaled "$3")" click 1
}

# Keys go to the window under the pointer: there is no window manager.
x_point_at() {
	xdotool mousemove --window "$1" "$(x_scaled "$2")" "$(x_scaled "$3")"
}

# Presses the main window's price buttons (frame 127, 29i + 5, 193, 29i + 24) until one opens
# the Buy window, and prints its row and the window's id. A drug off the market or too dear
# answers with an alert, which Enter closes; at most three drugs are off the market, so one
# of the four cheap ones (rows 2, 5, 6 and 7) is on sale.
x_open_buy() {
	local row shown id
	for row in 2 5 6 7; do
		x_click "$1" 160 $((29 * row + 14))
		shown=$(x_first_of Buy Error) || return 1
		id=$(x_window "$shown") || return 1
		if [[ "$shown" == Buy ]]; then
			echo "$row $id"
			return 0
		fi
		x_point_at "$id" 10 10
		xdotool key Return
		x_gone Error || return 1
	done
	echo "none of the cheap drugs was on sale" >&2
	return 1
}

# Waits until this window (by id) is no longer shown.
x_gone_id() {
	local end=$((SECONDS + x_deadline))
	while ((SECONDS < end)); do
		xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | grep -qx "$1" || return 0
		sleep 0.05
	done
	echo "window \"$2\" still there after ${x_deadline}s" >&2
	return 1
}

# Answers the alert with this title with keys: "Return" presses the last button, "Tab space"
# the first of two. Waits until that alert has gone, so a next one of the same title is a new
# one.
x_answer() {
	local title=$1 id
	shift
	id=$(x_alert "$title") || return 1
	x_point_at "$id" 10 10
	xdotool key "$@"
	x_gone_id "$id" "$title"
}

# The id of the visible alert with exactly this title, once it is there: a dialog, so that a
# window of the same title ("Game Over") is not taken for it.
x_alert() {
	local end=$((SECONDS + x_deadline)) id
	while ((SECONDS < end)); do
		for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
			if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; then
				echo "$id"
				return 0
			fi
		done
		sleep 0.05
	done
	echo "no alert \"$1\" within ${x_deadline}s" >&2
	return 1
}
