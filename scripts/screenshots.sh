#!/bin/bash
# Screenshots of the game's windows: the built program under a virtual X server, driven by
# real X input. Usage: scripts/screenshots.sh PATH/TO/skelvane OUTPUT_FOLDER
# Builds nothing. Needs Xvfb, xdotool, ImageMagick's import and fonts-dejavu-core (the kit
# draws with DejaVu Sans; without it sizes and pictures shift).
set -euo pipefail

if [[ $# -lt 2 ]]; then
	echo "usage: $0 BINARY OUTPUT_FOLDER" >&2
	exit 2
fi
binary=$(realpath "$1")
out=$(realpath -m "$2")

# Xvfb on a display of its own, so parallel runs do not collide.
if [[ "${3:-}" != "--inside" ]]; then
	mkdir -p "$out"
	exec "$(dirname "$0")/with-xvfb.sh" 1024x768x24 "$0" "$binary" "$out" --inside
fi

export QT_QPA_PLATFORM=xcb
deadline_seconds=15

# The id of the visible window with exactly this title, once it is there.
wait_window() {
	local title=$1 end=$((SECONDS + deadline_seconds)) id
	while ((SECONDS < end)); do
		id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
		if [[ -n "$id" ]]; then
			echo "$id"
			return 0
		fi
		sleep 0.1
	done
	echo "no window \"$title\" within ${deadline_seconds}s" >&2
	return 1
}

window_gone() {
	local title=$1 end=$((SECONDS + deadline_seconds))
	while ((SECONDS < end)); do
		if ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; then
			return 0
		fi
		sleep 0.1
	done
	echo "window \"$title\" still there after ${deadline_seconds}s" >&2
	return 1
}

# A click at window-relative coordinates (the centre of a button, from its frame).
click() {
	xdotool mousemove --window "$1" "$2" "$3" click 1
}

shot() {
	# Let the window finish painting what the last input changed.
	xdotool sync >/dev/null 2>&1 || true
	sleep 0.3
	import -window "$1" "$out/$2"
	echo "saved $out/$2"
}

"$binary" &
game=$!
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true' EXIT

jet=$(wait_window "Jet")
shot "$jet" travel-window.png

# "Bronx": frame 5, 49, 91, 73.
click "$jet" 48 61
main=$(wait_window "Bronx")
shot "$main" main-window.png

# A price button (frame 127, 29i + 5, 193, 29i + 24): Ludes, Speed or Weed, whichever is on
# sale; each is always affordable with the starting cash. "None" answers with an alert.
buy=""
for row in 2 7 5; do
	click "$main" 160 $((29 * row + 14))
	if buy=$(deadline_seconds=2 wait_window "Buy" 2>/dev/null); then
		break
	fi
	if error=$(deadline_seconds=2 wait_window "Error" 2>/dev/null); then
		xdotool mousemove --window "$error" 10 10
		xdotool key Return
		window_gone "Error"
	fi
	buy=""
done
if [[ -z "$buy" ]]; then
	echo "none of the cheap drugs is on sale here" >&2
	exit 1
fi
# Keys go to the window under the pointer: there is no window manager.
xdotool mousemove --window "$buy" 100 30
shot "$buy" buy-window.png
xdotool type "5"
xdotool key Return
window_gone "Buy"
shot "$main" main-window-after-buying.png

# The quantity button of the same row (frame 5, 29i + 5, 51, 29i + 24) sells.
click "$main" 28 $((29 * row + 14))
sell=$(wait_window "Sell")
xdotool mousemove --window "$sell" 100 30
shot "$sell" sell-window.png
