"""A whole game played by keyboard alone under the Orca screen reader, checked by what Orca says.

Run inside scripts/with-session-bus.sh and scripts/with-xvfb.sh:
    /usr/bin/python3 orca_plays.py PATH/TO/skelvane PATH/TO/whole-game.steps

It starts a window manager (openbox, so that focus moves as on a desktop), speech-dispatcher
on ALSA's null device and Orca with its debug log, all with a home folder of their own, then
plays the recorded game of whole-game.steps (--seed 2189) with xdotool keys. After each key it
waits for Orca's "SPEECH OUTPUT" lines: every window, alert and button must be spoken, the
arrival, trade and bank results included. Where Orca presents a window by its focused object
alone (a race of its own, below), what it leaves out is read from the accessibility tree and
the window is named when the test passes. Every wait has a deadline and fails saying what it
waited for.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Gio, GLib

    import pyatspi
except (ImportError, ValueError) as missing:
    sys.exit(f"orca plays: {missing}; scripts/setup.sh installs python3-pyatspi")

from accessible_tree import descendants

DEADLINE = 30.0
SEED = "2189"
NAME = "Blind Player"
PLACES = ["Bronx", "Ghetto", "Central Park", "Manhattan", "Coney Island", "Brooklyn"]
DRUGS = ["Acid", "Cocaine", "Ludes", "PCP", "Heroin", "Weed", "Shrooms", "Speed"]
MAIN_BUTTONS = 27  # three a drug, then Sell, Jet, Buy
JET = 25
# What flat review reads, not the echo of its keys.
REVIEWED = r"^(?!num lock (on|off)$)(?!\d $).+"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\[?\{")


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def until(probe, what, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        answer = probe()
        if answer:
            return answer
        time.sleep(0.05)
    raise Failure(f"{what}: not within {deadline:.0f} s")


class Orca:
    """Orca's speech, read from its debug log; a mark keeps what has been matched.

    Orca writes its log through a buffer of its own, which a quiet Orca leaves unwritten for as
    long as it likes. The log is therefore a terminal, for which Python flushes every line; a
    thread here reads it as it comes."""

    def __init__(self, home):
        self.lines = []
        self.mark = 0
        self.log = []
        self.unframed = []  # the windows Orca presented by their focus alone
        self._lock = threading.Lock()
        self._rest = ""
        env = self._environment(home)
        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self._reader = threading.Thread(target=self._read_log, daemon=True)
        self._reader.start()
        self.process = subprocess.Popen(["orca", "--debug-file", os.ttyname(self._slave)],
                                        env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    @staticmethod
    def _environment(home):
        """A home of its own: Orca's settings, and speech-dispatcher on ALSA's null device,
        since its default, PulseAudio, blocks speech where no sound server runs."""
        config = os.path.join(home, ".config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n')
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        for name in ("PULSE_SERVER", "SPEECHD_ADDRESS"):
            env.pop(name, None)
        return env

    def _read_log(self):
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            text = self._rest + chunk.decode(errors="replace").replace("\r", "")
            complete, _, self._rest = text.rpartition("\n")
            with self._lock:
                for line in complete.split("\n"):
                    self.log.append(line)
                    spoken = SPEECH.search(line)
                    if spoken:
                        self.lines.append(spoken.group(1))

    def said(self, pattern, what):
        """The first line spoken since the mark that matches pattern; the mark moves past it."""
        wanted = re.compile(pattern)

        def probe():
            with self._lock:
                for i in range(self.mark, len(self.lines)):
                    if wanted.search(self.lines[i]):
                        self.mark = i + 1
                        return self.lines[i]
            return None

        try:
            return until(probe, f"Orca to say {what} ({pattern!r})")
        except Failure as failure:
            with self._lock:
                since = self.lines[self.mark:][-12:]
            raise Failure(f"{failure}; since then it said {since}") from None

    def skip(self):
        """Forgets what was said so far: the next match must come after this."""
        with self._lock:
            self.mark = len(self.lines)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        os.close(self._slave)
        self._reader.join(5)
        os.close(self._master)


def from_tree(title, read, what):
    """read(window) of the game's shown window "title", once it gives an answer."""

    def probe():
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None or app.name != "skelvane":
                    continue
                for j in range(app.childCount):
                    window = app.getChildAtIndex(j)
                    if window is not None and window.name == title \
                            and window.getState().contains(pyatspi.STATE_SHOWING):
                        return read(window)
        except GLib.Error:
            pass  # an object that went away while it was read
        return None

    return until(probe, f"{what} of the window \"{title}\" in the accessibility tree")


def button_names(title):
    """The names of the window's push buttons, in Tab order."""
    return from_tree(title, lambda window: [a.name for a in descendants(window)
                                            if a.getRoleName() == "push button"],
                     "the buttons")


def focus_line(title):
    """What Orca says of the window's focused object, once it has one."""

    def read(window):
        for accessible in descendants(window):
            if accessible.getState().contains(pyatspi.STATE_FOCUSED):
                return f"{accessible.name} {accessible.getRoleName()}."
        return None

    return from_tree(title, read, "the focused object")


def texts(title):
    """The window's description and the names of its labels."""
    return from_tree(title, lambda window: [window.description] + [
        a.name for a in descendants(window) if a.getRoleName() == "label"], "the texts")


def presented(orca, title, then, what):
    """Orca presents a window that comes up by its title, then says what matches then; the
    line is given back. Orca clears its idea of the active window as the last one goes, and a
    timer of its own firing meanwhile leaves it taking the new one for known: then it says the
    focused object alone. What it would have said is then read from the tree."""
    focused = focus_line(title)
    first = orca.said(rf"^{re.escape(title)} frame\.$|^{re.escape(focused)}$",
                      f"the window \"{title}\"")
    if first.endswith(" frame."):
        return orca.said(then, what)
    orca.unframed.append(title)
    if re.search(then, first):
        return first
    for text in texts(title):
        if re.search(then, text):
            return text
    raise Failure(f"Orca said {first!r} for the window \"{title}\", and its tree has not {what} "
                  f"({then!r}): {texts(title)}")


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def turn_on_accessibility():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for switch in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", switch, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, int(DEADLINE * 1000), None)


def start_window_manager():
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def running():
        if manager.poll() is not None:
            raise Failure(f"openbox ended with {manager.returncode}")
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True)
        return "window id" in probe.stdout

    until(running, "openbox to manage the screen")
    return manager


class Player:
    """Plays by keys what whole-game.steps records, and checks what Orca says for each."""

    def __init__(self, orca):
        self.orca = orca
        self.travel_focus = 0
        self.main_focus = 0
        self.money_focus = 0
        self.place = None
        self.reviewed = False

    def focus(self, title, current, target, count):
        """Tab or Shift+Tab, whichever is fewer, a key at a time, each once Orca has said the
        button it reached. Keys faster than Orca can follow flood its queue of events, and a
        flooded Orca weighs every event it holds again at each new focus: it falls behind by
        seconds, and on a busy machine by more than a deadline. Each button is waited for by
        its name, which the tree gives: Orca may yet be saying the one the focus came from."""
        forward = (target - current) % count
        backward = count - forward
        move, step = ("Tab", 1) if forward <= backward else ("shift+Tab", -1)
        names = button_names(title)
        check(len(names) == count, f"the window \"{title}\" has the buttons {names}")
        for _ in range(min(forward, backward)):
            current = (current + step) % count
            self.orca.skip()
            key(move)
            self.orca.said(rf"^{re.escape(names[current])} push button\.$",
                           f"the button the focus moved to, \"{names[current]}\"")

    def travel(self, place):
        index = PLACES.index(place)
        self.focus("Jet", self.travel_focus, index, len(PLACES) + 1)
        self.travel_focus = index
        self.orca.skip()
        # Enter presses the focused button: the travel window has no default one.
        key("Return")
        self.place = place

    def arrived(self):
        """Once the arrival's alerts are answered: the place, the days, the cash, the debt."""
        return presented(self.orca, self.place,
                         r"^(You hold .* )?Time remaining: \d+ days?\. Cash \$-?\d+\. "
                         r"Debt \$-?\d+\.$", "the arrival's days, cash and debt")

    def press_main(self, index):
        self.focus(self.current, self.main_focus, index, MAIN_BUTTONS)
        self.main_focus = index
        self.orca.skip()
        key("space")

    def jet(self):
        self.arrived_if_pending()
        self.press_main(JET)
        presented(self.orca, "Jet", r"^Where to, dude\?$", "the travel window's question")

    def arrived_if_pending(self):
        if self.place is not None:
            self.arrived()
            if not self.reviewed:
                self.review()
            self.place = None

    def review(self):
        """Flat review line by line: every caption and value, and the days."""
        self.reviewed = True
        self.orca.skip()
        key("KP_8")
        lines = [self.orca.said(REVIEWED, "the line under review")]
        while "Sell Jet Buy" not in lines[-1]:
            check(len(lines) < 16, f"flat review never reached the commands: {lines}")
            key("KP_9")
            lines.append(self.orca.said(REVIEWED, "the next line of the review"))
        text = " ".join(lines)
        for caption in ("Cash", "Debt", "Savings", "Coat"):
            check(re.search(rf"\b{caption}\b", text), f"flat review missed {caption}: {lines}")
        for value in (r"\$2000", r"\$5500", r"\$0", r"0/100", r"Time remaining: 30 days\."):
            check(re.search(value, text), f"flat review missed {value}: {lines}")
        # Where Am I: Insert+Enter twice reads the status bar, whatever has the focus.
        subprocess.run(["xdotool", "keydown", "Insert", "key", "--delay", "40", "KP_Enter",
                        "KP_Enter", "keyup", "Insert"], check=True)
        self.orca.said(r"^Time remaining: 30 days\. status ?bar\.$", "the status bar")
        self.orca.said(r"^Cash \$2000\. Debt \$5500\. Savings \$0\. Coat 0/100\.$",
                       "the status bar's money")

    def trade(self, verb, row, units):
        self.arrived_if_pending()
        drug = DRUGS[row]
        self.press_main(3 * row + (2 if verb == "buy" else 0))
        title = "Buy" if verb == "buy" else "Sell"
        # The field is named by its question.
        presented(self.orca, title,
                  r"(How many do you want to buy|How many do you want to sell)\?.* text\.$",
                  "the amount field named by its question")
        type_text(str(units))
        key("Return")
        told = presented(self.orca, self.current, r"Cash \$", "the trade's result")
        check(re.match(rf"^You hold \d+ {drug}\. ", told), f"the trade of {drug} told {told!r}")

    def alert(self, title, button, count):
        self.orca.said(rf"^{re.escape(title)} dialog ", f"the alert \"{title}\"")
        if title == "Police" and count == 2:
            # Escape must not answer the police for the player: the alert stays and takes
            # the Tab that follows.
            key("Escape", "shift+Tab")
            self.orca.said(r"^Run push button\.$", "the police alert still up after Escape")
            key("space" if button == 0 else "Tab")
            if button != 0:
                key("space")
        elif button == count - 1:
            key("Return")
        elif count == 2:
            key("Escape")  # "No"
        else:
            key("Tab", "space")
        if title in ("Loan Shark", "Bank") and button == 1:
            self.money_focus = 0
            window = "Loan Shark Options" if title == "Loan Shark" else "Bank Options"
            money = "Debt" if title == "Loan Shark" else "Savings"
            presented(self.orca, window,
                      rf"^What would you like to do[^?]*\? Cash \$-?\d+\. {money} \$-?\d+\.$",
                      f"the {window} window's question with the cash and {money.lower()}")

    def money(self, window, button, amount):
        self.focus(window, self.money_focus, button, 3)
        self.money_focus = button
        self.orca.skip()
        key("Return")  # no default button: Enter presses the focused one
        presented(self.orca, "Enter Amount",
                  r"How much would you like to (repay|borrow|deposit|withdraw)\?.* text\.$",
                  "the amount field named by its question")
        type_text(amount)
        key("Return")
        presented(self.orca, window, r"^What would you like to do[^?]*\? Cash \$",
                  f"{window}'s new balances")

    def done(self, window):
        self.orca.skip()
        key("Escape")  # "Done"

    @property
    def current(self):
        return self.place or self.last_place


def play(steps_file, binary, home):
    orca = Orca(os.path.join(home, "orca"))
    game = None
    try:
        orca.said(r"^Screen reader on\.$", "that Orca is on")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb",
                   XDG_CONFIG_HOME=os.path.join(home, "game"),
                   XDG_STATE_HOME=os.path.join(home, "state"))
        game = subprocess.Popen([binary, "--seed", SEED], env=env)
        presented(orca, "Jet", r"^Where to, dude\?$", "the travel window's question")
        if not orca.unframed:
            orca.said(r"^Bronx push button\.$", "the first place, focused")
        player = Player(orca)
        player.last_place = None
        final = None
        with open(steps_file) as steps:
            for number, line in enumerate(steps, 1):
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                try:
                    if words[0] == "resume":
                        game = resume(player, game, [binary], env)
                    else:
                        step(player, words)
                except Failure as failure:
                    raise Failure(f"step {number} ({line.strip()}): {failure}") from None
                if words[0] == "final":
                    final = words[1]
        finish(orca, final)
        until(lambda: game.poll() is not None, "the game to end after Quit")
        check(game.returncode == 0, f"the game ended with {game.returncode}")
        game = None
        return orca.unframed
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        orca.stop()
        kept = os.environ.get("KEEP_ORCA_LOG")
        if kept:
            with open(kept, "w") as log:
                log.write("\n".join(orca.log))


def step(player, words):
    kind, rest = words[0], words[1:]
    if kind == "travel":
        player.travel(" ".join(rest))
        player.last_place = " ".join(rest)
    elif kind == "jet":
        player.jet()
    elif kind in ("buy", "sell"):
        player.trade(kind, int(rest[0]), int(rest[1]))
    elif kind == "alert":
        player.alert(" ".join(rest[:-2]), int(rest[-2]), int(rest[-1]))
    elif kind == "money":
        player.money(" ".join(rest[:-2]), int(rest[-2]), rest[-1])
    elif kind == "done":
        player.done(" ".join(rest))
    elif kind != "final":
        raise Failure(f"unknown step {kind}")


def resume(player, game, command, env):
    """Quit from the travel window's menu, start again without the seed, take the game up
    ("Yes" to "Welcome Back", its focused button) and go back to the travel window."""
    orca = player.orca
    key("F10")
    orca.said(r"Menu", "the menu opened by F10")
    key("Up")
    orca.said(r"Quit", "the menu's last item")
    key("Return")
    until(lambda: game.poll() is not None, "the game to end after Quit")
    check(game.returncode == 0, f"the game ended with {game.returncode} after Quit")
    game = subprocess.Popen(command, env=env)
    orca.said(r"^Welcome Back dialog You left off in .* Pick up where you left off\?$",
              "the question whether to take the game up")
    orca.said(r"^Yes push button\.$", "Yes, focused")
    key("Return")
    player.place = player.last_place
    player.travel_focus = player.main_focus = player.money_focus = 0
    player.jet()
    return game


def finish(orca, final):
    """The name for the table, the game-over window read once its alerts are answered, the
    table viewed from the menu, and Quit."""
    presented(orca, "New High Score", r"text\.$", "the name field")
    type_text(NAME)
    key("Return")
    presented(orca, "Game Over", rf"^Final Cash: \${final}\. High Scores: {NAME} \${final}\.$",
              "the final cash and rows")
    key("Return")  # "Start New Game", its default button
    presented(orca, "Jet", r"^Where to, dude\?$", "the new game's question")
    key("F10")
    orca.said(r"Menu", "the menu opened by F10")
    key("Down", "Down")
    orca.said(r"View Highscores", "the menu's second item")
    key("Return")
    presented(orca, "Game Over", rf"^High Scores: {NAME} \${final}\.$", "the table's rows")
    key("Escape")
    presented(orca, "Jet", r".", "the travel window after the table")
    key("F10")
    orca.said(r"Menu", "the menu opened by F10")
    key("Up")
    orca.said(r"Quit", "the menu's last item")
    key("Return")


# What CTest counts as skipped (SKIP_RETURN_CODE).
SKIPPED = 77


def main():
    binary, steps = sys.argv[1], sys.argv[2]
    for program in ("orca", "openbox", "xdotool", "xprop", "speech-dispatcher"):
        if shutil.which(program) is None:
            print(f"orca plays: {program} missing; scripts/setup.sh installs it", file=sys.stderr)
            return 1
    # Orca will not start beside another Orca of the same user: a player's own screen reader,
    # or this test in another build's suite. That one is never stopped for a test.
    others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                            capture_output=True, text=True).stdout.split()
    if others:
        print(f"orca plays: skipped, since Orca already runs for this user (pid {', '.join(others)})"
              " and a second one will not start", file=sys.stderr)
        return SKIPPED
    home = tempfile.mkdtemp(prefix="orca-plays-")
    manager = None
    try:
        turn_on_accessibility()
        manager = start_window_manager()
        unframed = play(steps, binary, home)
    except Failure as failure:
        print(f"orca plays: {failure}", file=sys.stderr)
        return 1
    finally:
        if manager is not None:
            manager.terminate()
            manager.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("orca plays: passed" + (f"; Orca presented these windows by their focus alone: "
                                  f"{', '.join(unframed)}" if unframed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
