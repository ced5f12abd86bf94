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
  *)
    fail "unknown scenario"
    ;;
esac
echo "e2e $scenario: passed"
