#!/usr/bin/env bash
# One scenario of the real program on an X server (run inside scripts/with-xvfb.sh): start it,
# drive it with xdotool, and check that it shows the right windows and ends cleanly.
# Usage: smoke.sh PATH/TO/skelvane SCENARIO
set -euo pipefail

binary=$1
scenario=$2
export QT_QPA_PLATFORM=xcb
deadline=30

fail() {
  echo "e2e $scenario: $*" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}

# The user's high scores and game in progress stay untouched, and no game kept by an earlier
# run is offered.
folders=$(mktemp -d)
trap 'rm -rf "$folders"' EXIT
export XDG_CONFIG_HOME=$folders/config XDG_STATE_HOME=$folders/state

x_deadline=$deadline
# shellcheck source=scripts/x-windows.sh
source "$(dirname "$0")/../../scripts/x-windows.sh"

# Ends within the deadline with status 0.
ends_cleanly() {
  local end=$((SECONDS + deadline))
  while ((SECONDS < end)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && return 0
      fail "the program ended with status $?"
    fi
    sleep 0.05
  done
  fail "the program did not end"
}

# The window covers its frame at the display's scale: QT_SCALE_FACTOR=2 doubles it.
has_size() {
  local want
  want="$(x_scaled "$2")x$(x_scaled "$3")"
  [[ "$(x_size "$1")" == "$want" ]] || fail "window $1 is $(x_size "$1"), not $want"
}

icon_sizes() {
  xprop -id "$1" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true
}

# The window's icon, once the first window has painted: the two sizes a desktop shows a window
# at, and no other.
has_icon() {
  local end=$((SECONDS + deadline)) sizes
  while ((SECONDS < end)); do
    sizes=$(icon_sizes "$1")
    [[ -n "$sizes" ]] && break
    sleep 0.05
  done
  [[ "$sizes" == "Icon (48 x 48) Icon (64 x 64) " ]] || fail "window $1 has the icons: $sizes"
}

# An alert is kept over its window and carries no icon of its own.
has_no_icon() {
  local sizes
  sizes=$(icon_sizes "$1")
  [[ -z "$sizes" ]] || fail "window $1 carries an icon of its own: $sizes"
}

# The pictures the game reads are PNGs, and Qt reads those itself: no image plugin is loaded.
no_image_plugins() {
  if grep -o 'imageformats/[^ ]*' "/proc/$pid/maps" | sort -u | grep .; then
    fail "image plugins loaded"
  fi
}

# With this seed the first two days bring no chase, offer or news: only the Bronx's visits.
seed=4

# In the Bronx both visits are declined from the keyboard: Tab moves to "No", space presses it.
decline_bronx() {
  x_answer "Loan Shark" Tab space || fail "the loan shark was not offered, or not declined"
  x_answer Bank Tab space || fail "the bank was not offered, or not declined"
}

"$binary" --seed "$seed" &
pid=$!

jet=$(x_window Jet) || fail "no travel window"
case "$scenario" in
  cancel-first-move)
    x_click "$jet" 48 239
    ends_cleanly
    ;;
  travel-and-quit)
    x_click "$jet" 48 61
    bronx=$(x_window Bronx) || fail "no main window after choosing the Bronx"
    decline_bronx
    x_gone Jet || fail "the travel window stayed up with the main window"
    x_click "$bronx" 89 268
    jet=$(x_window Jet) || fail "Jet did not bring the travel window back"
    x_gone Bronx || fail "the main window stayed up with the travel window"
    x_click "$jet" 20 10
    xdotool key Up Return
    ends_cleanly
    ;;
  trade-from-the-keyboard)
    has_size "$jet" 95 255
    x_click "$jet" 48 61
    bronx=$(x_window Bronx) || fail "no main window after choosing the Bronx"
    has_size "$bronx" 257 284
    decline_bronx
    read -r row buy < <(x_open_buy "$bronx") || fail "no Buy window, or an alert Enter did not close"
    x_point_at "$buy" 100 30
    xdotool type 1
    xdotool key Return
    x_gone Buy || fail "Enter did not answer the Buy window"
    # The quantity button of the same row sells; Escape cancels.
    x_click "$bronx" 28 $((29 * row + 14))
    sell=$(x_window Sell) || fail "no Sell window for what was bought"
    x_point_at "$sell" 100 30
    xdotool key Escape
    x_gone Sell || fail "Escape did not cancel the Sell window"
    x_click "$bronx" 89 268
    jet=$(x_window Jet) || fail "Jet did not bring the travel window back"
    x_click "$jet" 20 10
    xdotool key Up Return
    ends_cleanly
    ;;
  window-icon)
    # The icon drawn from the SVG at build time, on the windows a desktop lists.
    has_icon "$jet"
    x_click "$jet" 48 61
    bronx=$(x_window Bronx) || fail "no main window after choosing the Bronx"
    has_icon "$bronx"
    shark=$(x_alert "Loan Shark") || fail "the loan shark was not offered"
    has_no_icon "$shark"
    decline_bronx
    no_image_plugins
    x_click "$bronx" 89 268
    jet=$(x_window Jet) || fail "Jet did not bring the travel window back"
    x_click "$jet" 20 10
    xdotool key Up Return
    ends_cleanly
    ;;
  *)
    fail "unknown scenario"
    ;;
esac
echo "e2e $scenario: passed"
