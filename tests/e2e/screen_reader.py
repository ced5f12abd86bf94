"""The game played the way a blind player's screen reader plays it: over AT-SPI only.

Run inside scripts/with-session-bus.sh and scripts/with-xvfb.sh:
    /usr/bin/python3 screen_reader.py PATH/TO/skelvane

It turns the desktop's screen-reader switch on, starts the game with a fixed seed, finds each
window by its title, reads buttons and labels from the accessibility tree, presses buttons by
their AT-SPI action, types into the amount window's field, reads and answers the alerts, and
so makes a move, a purchase, a sale and refusals. A second game from the same seed must show
the same prices. Every wait has a deadline that fails the test.
"""

import os
import subprocess
import sys
import tempfile
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, Gio, GLib

    import pyatspi
except (ImportError, ValueError) as missing:
    sys.exit(f"screen reader: {missing}; scripts/setup.sh installs python3-pyatspi")

from accessible_tree import descendants

DEADLINE = 30.0
SEED = "42"
DRUGS = ["Acid", "Cocaine", "Ludes", "PCP", "Heroin", "Weed", "Shrooms", "Speed"]
PLACES = ["Bronx", "Ghetto", "Central Park", "Manhattan", "Coney Island", "Brooklyn"]
CAPTIONS = ["Cash", "Debt", "Savings", "Coat"]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def eventually(probe, what, deadline=DEADLINE):
    """The first true answer of probe(), or a failure naming what did not happen in time."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        try:
            answer = probe()
        except GLib.Error:
            answer = None  # an object that went away while it was read
        if answer:
            return answer
        time.sleep(0.05)
    raise Failure(f"{what}: not within {deadline:.0f} s")


def turn_on_screen_reader():
    """What a screen reader does as it starts: the switch on the accessibility bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, int(DEADLINE * 1000), None)


def showing(accessible):
    states = accessible.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def find(root, role, name=None):
    for accessible in descendants(root):
        if accessible.getRoleName() == role and (name is None or accessible.name == name):
            return accessible
    return None


def find_all(root, role):
    return [a for a in descendants(root) if a.getRoleName() == role]


def action(accessible, name):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return actions, i
    raise Failure(f"{accessible.getRoleName()} {accessible.name!r} has no {name} action")


def press(accessible):
    actions, index = action(accessible, "Press")
    actions.doAction(index)


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


class Game:
    """One run of the program, seen through the accessibility tree only."""

    def __init__(self, binary):
        # A state folder of its own: the user's game in progress stays untouched, and no game
        # kept by an earlier run is offered.
        self.state = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_STATE_HOME=self.state.name)
        self.process = subprocess.Popen([binary, "--seed", SEED], env=env)
        try:
            self.app = eventually(self._application, "the game on the accessibility bus")
        except Failure as failure:
            raise Failure(f"{failure} (the game's status: {self.process.poll()}, on the bus: "
                          f"{self._registered()})") from None

    @staticmethod
    def _registered():
        desktop = pyatspi.Registry.getDesktop(0)
        apps = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                apps.append((app.name, app.get_process_id()))
            except (AttributeError, GLib.Error) as error:
                apps.append(str(error))
        return apps

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _shown(self, role, title):
        for i in range(self.app.childCount):
            window = self.app.getChildAtIndex(i)
            if window is not None and window.getRoleName() == role and window.name == title \
                    and showing(window):
                return window
        return None

    def window(self, title):
        return eventually(lambda: self._shown("frame", title), f"the window \"{title}\"")

    def gone(self, title, role="frame"):
        eventually(lambda: self._shown(role, title) is None, f"the window \"{title}\" gone")

    def alert(self, title):
        """The alert's text, read from the dialog; the alert stays up."""
        dialog = eventually(lambda: self._shown("dialog", title), f"the alert \"{title}\"")
        texts = [label.name for label in find_all(dialog, "label") if label.name]
        return dialog, texts

    def answer(self, dialog, title, button):
        press(eventually(lambda: find(dialog, "push button", button),
                         f"the button \"{button}\" of \"{title}\""))
        self.gone(title, "dialog")

    def button(self, window, name):
        return eventually(lambda: find(window, "push button", name), f"the button \"{name}\"")

    def type_amount(self, title, amount):
        """Types the amount into the amount window's field and presses Ok; gives the prompt."""
        window = self.window(title)
        field = eventually(lambda: find(window, "text"), f"the field of \"{title}\"")
        prompt = labelled_by(field)
        field.queryEditableText().setTextContents(amount)
        eventually(lambda: field.queryText().getText(0, -1) == amount, "the typed amount")
        press(self.button(window, "Ok"))
        self.gone(title)
        return prompt

    def quit(self):
        travel = self.window("Jet")
        # The menu's items answer their action whether or not the menu is open.
        press(eventually(lambda: find(travel, "menu item", "Quit"), "the \"Quit\" item"))
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end and self.process.poll() is None:
            time.sleep(0.05)
        check(self.process.poll() == 0, f"the game ended with {self.process.poll()}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class NamesTold:
    """The objects whose change of name the game tells, in order, as a screen reader hears
    them. A screen reader says what it is told, and a change told twice fills its queue twice."""

    def __init__(self):
        self._told = []
        self._listener = Atspi.EventListener.new(self._heard)
        self._listener.register("object:property-change:accessible-name")

    def _heard(self, event):
        self._told.append(event.source)

    def take(self):
        """What was told up to the last answer the game gave: it tells before it answers."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        told, self._told = self._told, []
        return told


def check_told_once(told, before, after):
    """A move tells each name it changes, and each once."""
    changed = [(b[1], a[1]) for b, a in zip(before, after) if b[1] != a[1]]
    check(changed, "the move changed no name in the main window")
    times = {}
    for source in told:
        times[source] = times.get(source, 0) + 1
    twice = sorted(source.name for source, count in times.items() if count > 1)
    check(not twice, f"a move told these names twice: {twice}")
    check(len(times) >= len(changed),
          f"a move changed {changed} and told only {sorted(s.name for s in times)}")


def read_main_window(window):
    """The main window's views in reading order: (role, name, description, labelled by)."""
    content = eventually(lambda: find(window, "filler"), "the main window's content")
    views = []
    for i in range(content.childCount):
        view = content.getChildAtIndex(i)
        views.append((view.getRoleName(), view.name, view.description, labelled_by(view)))
    return views


def check_reading_order(views):
    """Row by row as a sighted player reads: the drug table, the money, the time, commands."""
    check(len(views) == 8 * 3 + 4 * 2 + 2 + 3, f"{len(views)} views in the main window")
    for i, drug in enumerate(DRUGS):
        quantity, name, price = views[3 * i:3 * i + 3]
        check(quantity[0] == "push button" and quantity[1].isdigit(), f"row {i}: {quantity}")
        check(drug in quantity[2] and "sell" in quantity[2], f"row {i}: {quantity}")
        check(name[:2] == ("push button", drug), f"row {i}: {name}")
        check(price[0] == "push button", f"row {i}: {price}")
        told = (f"{drug} is not on sale here." if price[1] == "None"
                else f"Price of {drug}: ${price[1]}. Press to buy.")
        check(price[1] == "None" or price[1].isdigit(), f"row {i}: {price}")
        check(price[2] == told, f"row {i}: {price}, not {told!r}")
    for j, caption in enumerate(CAPTIONS):
        label, value = views[24 + 2 * j:26 + 2 * j]
        check(label[:2] == ("label", caption), f"caption {j}: {label}")
        check(value[0] == "label" and value[3] == [caption], f"value of {caption}: {value}")
    check(views[32][0] == "label" and views[33][1].startswith("Time remaining: "),
          f"the gun and the time: {views[32:34]}")
    check([v[1] for v in views[34:]] == ["Sell", "Jet", "Buy"], f"commands: {views[34:]}")


def table(views):
    """Per drug (quantity, price) and per caption its value, from the read views."""
    drugs = {drug: (views[3 * i][1], views[3 * i + 2][1]) for i, drug in enumerate(DRUGS)}
    money = {caption: views[25 + 2 * j][1] for j, caption in enumerate(CAPTIONS)}
    return drugs, money


def buttons_by_drug(window):
    content = find(window, "filler")
    kids = [content.getChildAtIndex(i) for i in range(content.childCount)]
    return {drug: (kids[3 * i], kids[3 * i + 2]) for i, drug in enumerate(DRUGS)}


def move(game, place):
    travel = game.window("Jet")
    labels = [label.name for label in find_all(travel, "label")]
    check("Where to, dude?" in labels, f"the travel window says {labels}")
    names = [button.name for button in find_all(travel, "push button")]
    check(names == PLACES + ["Cancel"], f"the travel window's buttons: {names}")
    press(game.button(travel, place))
    window = game.window(place)
    game.gone("Jet")
    return window


def decline_the_bronx(game):
    """The Bronx offers the loan shark, then the bank: both declined, each read first."""
    for title, text in (("Loan Shark", "Would you like to visit the Loan Shark?"),
                        ("Bank", "Would you like to visit the Bank?")):
        dialog, texts = game.alert(title)
        check(texts == [text], f"the alert \"{title}\": {texts}")
        game.answer(dialog, title, "No")


def play(binary):
    # Heard from the start: the game learns who listens as it joins the bus.
    names = NamesTold()
    game = Game(binary)
    try:
        main = move(game, "Bronx")
        decline_the_bronx(game)
        views = read_main_window(main)
        check_reading_order(views)
        drugs, money = table(views)
        check(money == {"Cash": "$2000", "Debt": "$5500", "Savings": "$0", "Coat": "0/100"},
              f"the starting money: {money}")
        check(views[33][1] == "Time remaining: 30 days.", f"the time: {views[33]}")
        first_prices = {drug: price for drug, (_, price) in drugs.items()}

        on_sale = [d for d, (_, p) in drugs.items() if p != "None"]
        cheapest = min(on_sale, key=lambda d: int(drugs[d][1]))
        price = int(drugs[cheapest][1])
        buttons = buttons_by_drug(main)

        # A purchase of two: the amount window's prompt names the price.
        press(buttons[cheapest][1])
        prompt = game.type_amount("Buy", "2")
        check(prompt and prompt[0].startswith(f"At ${price} each"), f"the Buy prompt: {prompt}")
        drugs, money = table(read_main_window(main))
        check(drugs[cheapest][0] == "2", f"after buying: {drugs[cheapest]}")
        check(money["Cash"] == f"${2000 - 2 * price}" and money["Coat"] == "2/100",
              f"after buying: {money}")

        # A sale of one.
        press(buttons[cheapest][0])
        prompt = game.type_amount("Sell", "1")
        check(prompt and prompt[0].startswith("You can sell up to 2"), f"the Sell prompt: {prompt}")
        drugs, money = table(read_main_window(main))
        check(drugs[cheapest][0] == "1", f"after selling: {drugs[cheapest]}")
        check(money["Cash"] == f"${2000 - price}", f"after selling: {money}")

        # Refusals: selling more than is held, and a drug too dear or not on sale.
        press(buttons[cheapest][0])
        game.type_amount("Sell", "5")
        dialog, texts = game.alert("Sell Drugs")
        check(texts == ["You don't have that much of that drug to sell."], f"the alert: {texts}")
        game.answer(dialog, "Sell Drugs", "Ok")
        cash = 2000 - price
        dear = [d for d, (_, p) in drugs.items() if p == "None" or int(p) > cash]
        check(dear, "no drug is too dear or off the market")
        press(buttons[dear[0]][1])
        dialog, texts = game.alert("Error")
        check(texts in (["You cannot afford any of that drug."],
                        ["Nobody is selling that drug here."]), f"the alert: {texts}")
        game.answer(dialog, "Error", "Ok")
        check(table(read_main_window(main))[0][cheapest][0] == "1", "a refusal changed the coat")

        # A move: a day goes, the debt grows.
        before = read_main_window(main)
        names.take()
        press(game.button(main, "Jet"))
        main = move(game, "Ghetto")
        views = read_main_window(main)
        check_told_once(names.take(), before, views)
        check(views[33][1] == "Time remaining: 29 days.", f"after a move: {views[33]}")
        check(table(views)[1]["Debt"] == "$6187", f"the debt after a move: {table(views)[1]}")
        press(game.button(main, "Jet"))
        game.quit()
        return first_prices
    finally:
        game.kill()


def replay(binary):
    """The same seed again: the same prices in the Bronx."""
    game = Game(binary)
    try:
        main = move(game, "Bronx")
        decline_the_bronx(game)
        drugs, _ = table(read_main_window(main))
        press(game.button(main, "Jet"))
        game.quit()
        return {drug: price for drug, (_, price) in drugs.items()}
    finally:
        game.kill()


def main():
    binary = sys.argv[1]
    try:
        turn_on_screen_reader()
    except GLib.Error as error:
        print(f"screen reader: no accessibility bus ({error.message}); scripts/setup.sh "
              "installs at-spi2-core", file=sys.stderr)
        return 1
    try:
        prices = play(binary)
        again = replay(binary)
        check(again == prices, f"the same seed drew {again}, first {prices}")
    except Failure as failure:
        print(f"screen reader: {failure}", file=sys.stderr)
        return 1
    print("screen reader: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
