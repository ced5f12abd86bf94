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

has_icon() {
  local sizes size
  sizes=$(xprop -id "$1" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  for size in 48 64 128; do
    [[ "$sizes" == *"Icon ($size x $size)"* ]] || fail "no $size px icon on window $1: $sizes"
  done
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
    # The icon drawn from the SVG at build time, in the sizes the X platform passes on.
    has_icon "$jet"
    x_click "$jet" 48 61
    bronx=$(x_window Bronx) || fail "no main window after choosing the Bronx"
    has_icon "$bronx"
    decline_bronx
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
