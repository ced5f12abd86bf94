#!/usr/bin/env bash
# One scenario of the real program on an X server (run inside scripts/with-xvfb.sh): start it, drive it
# with xdotool, and check that it shows the right windows and ends cleanly.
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

# The id of the visible window with exactly this title, within the deadline.
window() {
  local end=$((SECONDS + deadline)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

gone() {
  local end=$((SECONDS + deadline))
  while ((SECONDS < end)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# A click at a point of a window's content area (its frame coordinates).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The title of whichever of these windows shows first, within the deadline.
first_of() {
  local end=$((SECONDS + deadline)) title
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

# Presses price buttons (frame 127, 29i + 5, 193, 29i + 24) until one opens the Buy window and
# answers it from the keyboard. A drug off the market or too dear answers with an alert
# instead; at most three drugs are off the market, so one of the four cheap ones is on sale.
buy_from_the_keyboard() {
  local row shown
  for row in 2 5 6 7; do
    click "$1" 160 $((29 * row + 14))
    shown=$(first_of Buy Error) || fail "neither the Buy window nor an alert came"
    if [[ "$shown" == Buy ]]; then
      # Keys go to the window under the pointer: there is no window manager.
      xdotool mousemove --window "$(window Buy)" 100 30
      xdotool type 1
      xdotool key Return
      gone Buy || fail "Enter did not answer the Buy window"
      echo "$row"
      return 0
    fi
    xdotool mousemove --window "$(window Error)" 10 10
    xdotool key Return
    gone Error || fail "Enter did not answer the alert"
  done
  fail "none of the cheap drugs was on sale"
}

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

"$binary" &
pid=$!

jet=$(window Jet) || fail "no travel window"
case "$scenario" in
  cancel-first-move)
    click "$jet" 48 239
    ends_cleanly
    ;;
  travel-and-quit)
    click "$jet" 48 61
    bronx=$(window Bronx) || fail "no main window after choosing the Bronx"
    gone Jet || fail "the travel window stayed up with the main window"
    click "$bronx" 89 268
    jet=$(window Jet) || fail "Jet did not bring the travel window back"
    gone Bronx || fail "the main window stayed up with the travel window"
    click "$jet" 20 10
    xdotool key Up Return
    ends_cleanly
    ;;
  trade-from-the-keyboard)
    click "$jet" 48 61
    bronx=$(window Bronx) || fail "no main window after choosing the Bronx"
    row=$(buy_from_the_keyboard "$bronx")
    # The quantity button of the same row sells; Escape cancels.
    click "$bronx" 28 $((29 * row + 14))
    sell=$(window Sell) || fail "no Sell window for what was bought"
    xdotool mousemove --window "$sell" 100 30
    xdotool key Escape
    gone Sell || fail "Escape did not cancel the Sell window"
    click "$bronx" 89 268
    jet=$(window Jet) || fail "Jet did not bring the travel window back"
    click "$jet" 20 10
    xdotool key Up Return
    ends_cleanly
    ;;
  *)
    fail "unknown scenario"
    ;;
esac
echo "e2e $scenario: passed"
