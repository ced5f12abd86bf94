"""Reads move-stages.sh's probe hits (perf script: comm, time, event) on standard input and
prints the median of each stage of a move, the twin's beside the game's, in milliseconds.

A move runs from the probe's click to the next one. Each stage ends at the first hit of its
event after the stage before it ended; a move that misses one is left out of that stage and
the ones after it.
"""

import re
import statistics
import sys

PROGRAMS = {"plain_qt_game": "plain Qt twin", "skelvane": "skelvane"}

MAIN = [
    ("clicked", "the click, as the display has it"),
    ("hidden", "the travel window hidden"),
    ("shown", "the main window shown"),
    ("exposed", "its expose read from the X server"),
    ("painting", "its paint begun"),
    ("sent", "its pixels sent"),
]
ALERT = [
    ("alert", "the first alert begun to be built"),
    ("shown", "the alert shown"),
    ("exposed", "the next expose read"),
    ("painting", "the next paint begun"),
    ("sent", "its pixels sent"),
]
HIT = re.compile(r"\s*(\S+)\s+([\d.]+):\s+\w+:(\w+):")


def read_moves(lines):
    """Per program, the moves: lists of (ms from the probe's click, event). A move belongs to
    the program whose hit comes first after the click."""
    moves = {name: [] for name in PROGRAMS.values()}
    move = None
    owned = False
    start = 0.0
    for line in lines:
        hit = HIT.match(line)
        if not hit:
            continue
        comm, time, event = hit.group(1), float(hit.group(2)), hit.group(3)
        # Each program's alert has a probe of its own: alert_kit, alert_plain.
        event = event.split("_")[0]
        if event == "move":
            move, owned, start = [], False, time
            continue
        if move is None or comm not in PROGRAMS:
            continue
        if not owned:
            moves[PROGRAMS[comm]].append(move)
            owned = True
        move.append(((time - start) * 1000, event))
    return moves


def next_hit(move, event, after):
    return next((ms for ms, name in move if name == event and ms > after), None)


def stages(move):
    """The stages' lengths, main window first, then the alert's if the move brought one:
    all of its stages before the next click of the round (an alert answered)."""
    lengths = {}
    ends = []
    at = -1.0
    for event, label in MAIN:
        hit = next_hit(move, event, at)
        if hit is None:
            return lengths
        if ends:
            lengths[label] = hit - at
        ends.append(hit)
        at = hit
    clicked = ends[0]
    lengths["the main window's pixels sent, from the click"] = at - clicked
    answer = next_hit(move, "clicked", clicked)
    alert = {}
    for event, label in ALERT:
        hit = next_hit(move, event, at)
        if hit is None or (answer is not None and hit > answer):
            return lengths
        alert["alert: " + label] = hit - at
        at = hit
    lengths.update(alert)
    lengths["the alert's pixels sent, from the click"] = at - clicked
    return lengths


def main():
    moves = read_moves(sys.stdin)
    table = {name: {} for name in moves}
    order = []
    for name, played in moves.items():
        for move in played:
            for label, ms in stages(move).items():
                table[name].setdefault(label, []).append(ms)
                if label not in order:
                    order.append(label)
    twin, game = "plain Qt twin", "skelvane"
    print(f"\nStages of a move, ms (median over the moves that have the stage): "
          f"{len(moves.get(twin, []))} moves of the twin, {len(moves.get(game, []))} of the game")
    print("| stage, to its end from the end of the one before | twin | game | game - twin |")
    print("|---|---|---|---|")
    for label in order:
        a, b = table.get(twin, {}).get(label), table.get(game, {}).get(label)
        if not a or not b:
            continue
        x, y = statistics.median(a), statistics.median(b)
        print(f"| {label} ({len(a)}, {len(b)}) | {x:.3f} | {y:.3f} | {y - x:+.3f} |")


if __name__ == "__main__":
    main()
