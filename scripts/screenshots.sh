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
	exec "$(dirname "$0")/with-xvfb.sh" "${SCREEN:-1024x768x24}" "$0" "$binary" "$out" --inside
fi

export QT_QPA_PLATFORM=xcb
x_deadline=15
# shellcheck source=scripts/x-windows.sh
source "$(dirname "$0")/x-windows.sh"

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

jet=$(x_window "Jet")
shot "$jet" travel-window.png

# "Bronx": frame 5, 49, 91, 73.
x_click "$jet" 48 61
main=$(x_window "Bronx")
shot "$main" main-window.png

read -r row buy < <(x_open_buy "$main")
x_point_at "$buy" 100 30
shot "$buy" buy-window.png
xdotool type "1"
xdotool key Return
x_gone "Buy"
shot "$main" main-window-after-buying.png

# The quantity button of the same row (frame 5, 29i + 5, 51, 29i + 24) sells.
x_click "$main" 28 $((29 * row + 14))
sell=$(x_window "Sell")
x_point_at "$sell" 100 30
shot "$sell" sell-window.png
