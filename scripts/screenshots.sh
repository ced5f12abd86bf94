#!/bin/bash
# Screenshots of the game's windows: the built program under a virtual X server, driven by
# real X input. Usage: scripts/screenshots.sh PATH/TO/skelvane OUTPUT_FOLDER
# With the tests built beside the program, the game-over window and the name prompt too (from
# tests/highscores/highscore_showcase); then the bank windows and alerts of a whole game.
# Builds nothing. Needs Xvfb, xdotool, ImageMagick's import and fonts-dejavu-core (the kit
# draws with DejaVu Sans; without it sizes and pictures shift).
# The desktop's look comes from qt6ct when DESKTOP_SCHEME (one of qt6ct's colour schemes, such
# as "darker") or DESKTOP_POINTS (the general font's size) is set; the game's windows and the
# clicks grow with a font above 10 points.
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
# A settings folder of its own, with a table to show, and a state folder without a game in
# progress: the user's high scores and game stay untouched.
settings=$(mktemp -d)
export XDG_CONFIG_HOME=$settings XDG_STATE_HOME=$settings/state
mkdir -p "$settings/Vorlund/Skelvane"
printf '%s\n' "what = 0" "string Name = Ann" "string Name = Bo" "string Name = Cy" \
	"string Name = Di" "string Name = Ed" "int32 Score = 1500000" "int32 Score = 42000" \
	"int32 Score = 9000" "int32 Score = 3000" "int32 Score = 2100" \
	>"$settings/Vorlund/Skelvane/HighScores"
x_deadline=15
if [[ -n "${DESKTOP_SCHEME:-}${DESKTOP_POINTS:-}" ]]; then
	points=${DESKTOP_POINTS:-10}
	mkdir -p "$settings/qt6ct"
	{
		echo "[Appearance]"
		if [[ -n "${DESKTOP_SCHEME:-}" ]]; then
			echo "color_scheme_path=/usr/share/qt6ct/colors/$DESKTOP_SCHEME.conf"
			echo "custom_palette=true"
		fi
		echo "[Fonts]"
		echo "general=\"DejaVu Sans,$points,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\""
	} >"$settings/qt6ct/qt6ct.conf"
	export QT_QPA_PLATFORMTHEME=qt6ct
	x_font_scale=$(awk -v p="$points" 'BEGIN { r = int(p + 0.5); print (r > 10 ? r : 10) / 10 }')
	export x_font_scale
fi
# shellcheck source=scripts/x-windows.sh
source "$(dirname "$0")/x-windows.sh"

shot() {
	# Let the window finish painting what the last input changed.
	xdotool sync >/dev/null 2>&1 || true
	sleep 0.3
	import -window "$1" "$out/$2"
	echo "saved $out/$2"
}

# With this seed the first days bring no chase, offer or news, only the Bronx's two visits.
"$binary" --seed 4 &
game=$!
trap 'kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; rm -rf "$settings"' EXIT

jet=$(x_window "Jet")
shot "$jet" travel-window.png

# "Bronx": frame 5, 49, 91, 73.
x_click "$jet" 48 61
main=$(x_window "Bronx")
x_alert "Loan Shark" >/dev/null
x_answer "Loan Shark" Tab space
x_answer "Bank" Tab space
# The alerts stand over the main window: its picture once they are answered.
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
xdotool key Escape
x_gone "Sell"

# "Jet" (frame 56, 257, 122, 281) back to the travel window, then "View Highscores", the second
# item of its menu.
x_click "$main" 89 268
jet=$(x_window "Jet")
x_click "$jet" 20 10
sleep 0.3
x_click "$jet" 74 45
view=$(x_window "Game Over")
shot "$view" high-scores-window.png
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true

# The game-over window and the name prompt over a table with rows: the showcase built with the
# tests, when it is there. Alerts and the prompt stand apart from the window, so these are
# shots of the whole screen.
showcase=$(dirname "$binary")/../tests/highscores/highscore_showcase
if [[ -x "$showcase" ]]; then
	"$showcase" 50000 &
	game=$!
	x_window "Game Over" >/dev/null
	sleep 0.5
	import -window root "$out/game-over-verdict.png"
	echo "saved $out/game-over-verdict.png"
	xdotool key Return
	prompt=$(x_window "New High Score")
	import -window root "$out/name-prompt.png"
	echo "saved $out/name-prompt.png"
	x_point_at "$prompt" 100 30
	xdotool type "Zed"
	xdotool key Return
	x_gone "New High Score"
	shot "$(x_window "Game Over")" game-over-window.png
	kill "$game" 2>/dev/null || true
	wait "$game" 2>/dev/null || true
fi

# The bank and loan shark windows and the day's alerts, a chase among them: the whole game the
# end-to-end test plays, picturing the first of each on its way.
e2e=$(dirname "$0")/../tests/e2e
SHOTS=$out "$e2e/whole-game.sh" "$binary" keyboard "$e2e/whole-game.steps" | grep '^saved'
