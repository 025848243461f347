# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of what a screen reader gets: the program's tree on the
real AT-SPI bus, read as Orca reads it (see accessibility.py)."""

import datetime

import harness
from accessibility import AccessibilityBus, Snapshot, texts_of, walk, window_of
from harness import check
from test_menubar import seed

MAIN_WINDOW = "Wrenfold"
POPUP = "Clipboard History"
SETTINGS = "Wrenfold Settings"
SECRET = "correct-horse-battery-staple"
MASKED = "Sensitive item hidden"
WAIT = 5
CONTROLS = ("push button", "toggle button", "check box", "combo box", "text", "list",
            "list item")


def start(s, items, extra_env=None):
    bus = AccessibilityBus(s)
    seed(s, items)
    s.start_app(extra_env=dict(bus.env, **(extra_env or {})))
    s.wait_until(lambda: len(s.stored_contents()) == len(items), timeout=WAIT,
                 message="the seeded items are stored")
    return bus


def command(s, option):
    """Hands an option to the running program, as a launcher does."""
    s.start_app(wait_ready=False, arguments=[option]).wait(timeout=WAIT)


def row_names(list_node):
    return [row.get_name() for row in walk(list_node) if row.get_role_name() == "list item"]


def focused_row(bus, list_node):
    focused = bus.atspi.StateType.FOCUSED
    return [row.get_name() for row in walk(list_node)
            if row.get_role_name() == "list item" and row.get_state_set().contains(focused)]


def wait_for_focused_row(s, bus, list_node, name):
    s.wait_until(lambda: focused_row(bus, list_node) == [name], timeout=WAIT,
                 message=f"{name!r} is the current row: {focused_row(bus, list_node)}")


def open_popup(s, bus):
    """Alt+Shift+V, and the popup's window, found from its search field."""
    s.key("alt+shift+v")
    field = bus.focused(lambda n: n.get_role_name() == "text")
    return window_of(field)


def unnamed_controls(tree):
    # A combo box's list of choices is read through the combo box itself.
    return [f"{e['role']} in {e['parent_role']}" for e in tree.all()
            if e["role"] in CONTROLS and not e["label"] and e["parent_role"] != "combo box"]


def test_main_window_controls_rows_and_the_copied_announcement(s):
    bus = start(s, ["newest note", "older note"])
    command(s, "--show")
    window = bus.window(MAIN_WINDOW)
    tree = Snapshot(window)

    tree.one("text", "Search")
    tree.one("push button", "Settings")
    tree.one("push button", "Select")
    tree.one("list", "Days")
    items = tree.one("list", "Clipboard items")["node"]
    rows = [e for e in tree.all("list item") if e["parent_role"] == "list"
            and e["name"] in ("newest note", "older note")]
    check([e["name"] for e in rows] == ["newest note", "older note"],
          f"the rows are named by their text: {row_names(items)}")
    check(all(e["description"] for e in rows),
          f"each row tells its time: {[e['description'] for e in rows]}")
    check(not unnamed_controls(tree), f"every control has a name: {unnamed_controls(tree)}")

    # Search field, day list, item list: the keyboard's row is the one read.
    s.key("ctrl+f")
    s.key("Tab", "Tab")
    wait_for_focused_row(s, bus, items, "newest note")
    s.key("Down")
    wait_for_focused_row(s, bus, items, "older note")

    s.key("ctrl+c")
    s.wait_until(lambda: Snapshot(window).all("label", "Copied"), timeout=WAIT,
                 message="the copy is announced")


def test_end_in_a_long_day_reaches_its_oldest_item(s):
    """A day of more items than a screen shows: the window counts the whole
    day, and End goes to its oldest item."""
    texts = [f"note {n}" for n in range(250)]
    bus = AccessibilityBus(s)
    times = seed(s, texts, spacing=datetime.timedelta(seconds=1))
    s.start_app(extra_env=bus.env)
    s.wait_until(lambda: len(s.stored_contents()) == len(texts), timeout=WAIT,
                 message="the seeded items are stored")
    newest_day = times[0].astimezone().date()
    shown = [text for text, when in zip(texts, times) if when.astimezone().date() == newest_day]
    command(s, "--show")
    window = bus.window(MAIN_WINDOW)

    s.key("ctrl+f")
    s.key("Tab", "Tab", "End")
    tree = Snapshot(window)
    items = tree.one("list", "Clipboard items")["node"]
    tree.one("label", f"{len(shown)} items")
    wait_for_focused_row(s, bus, items, shown[-1])


def test_popup_rows_follow_the_keyboard(s):
    bus = start(s, ["first", "second", "third"])
    popup = open_popup(s, bus)
    check(popup.get_name() == POPUP, f"the popup is named: {popup.get_name()!r}")
    tree = Snapshot(popup)

    tree.one("text", "Search")
    tree.one("push button", "Settings")
    tree.one("push button", "Open Dock App")
    recent = tree.one("list", "Recent items")["node"]
    rows = tree.all("list item")
    check([e["name"] for e in rows] == ["first", "second", "third"],
          f"the rows are named by their text: {[e['name'] for e in rows]}")
    check(all(":" in e["description"] for e in rows),
          f"each row tells its time: {[e['description'] for e in rows]}")
    check(not unnamed_controls(tree), f"every control has a name: {unnamed_controls(tree)}")

    wait_for_focused_row(s, bus, recent, "first")
    s.key("Down")
    wait_for_focused_row(s, bus, recent, "second")
    s.key("Down")
    wait_for_focused_row(s, bus, recent, "third")


def test_settings_window_controls_have_names_and_roles(s):
    bus = start(s, ["note"])
    command(s, "--settings")
    tree = Snapshot(bus.window(SETTINGS))

    for name in ("Launch at Login", "Start Monitoring Immediately", "Show Dock Icon",
                 "Paste After Choosing"):
        tree.one("check box", name)
    for name in ("Retention Period", "Capture Mode", "Preview Lines", "Largest Item", "Theme",
                 "Font Size", "Accent / Copy Icon Color", "Paste Keys"):
        tree.one("combo box", name)
    for name in ("Export", "Import"):
        tree.one("push button", name)
    deletes = tree.all("push button", "Delete")
    check(sorted(e["description"] for e in deletes) == ["Clear All", "Clear Today"],
          f"each Delete button tells what it clears: {[e['description'] for e in deletes]}")
    check(not unnamed_controls(tree), f"every control has a name: {unnamed_controls(tree)}")


def test_masked_item_text_is_nowhere_in_the_tree(s):
    bus = start(s, ["public note", (SECRET, True)])
    command(s, "--show")
    window = bus.window(MAIN_WINDOW)
    popup = open_popup(s, bus)

    for tree, list_name in ((Snapshot(window), "Clipboard items"),
                            (Snapshot(popup), "Recent items")):
        names = row_names(tree.one("list", list_name)["node"])
        check(names == ["public note", MASKED], f"the masked row is hidden: {names}")
    s.key("Escape")

    # The masked item's detail sheet: search field, day list, item list, second row.
    s.start_app(wait_ready=False, arguments=["--show"]).wait(timeout=WAIT)
    s.key("ctrl+f")
    s.key("Tab", "Tab", "Down", "Return")
    sheet = Snapshot(bus.window("Sensitive Clipboard Item"))
    for name in ("Reveal Content", "Copy", "Close"):
        sheet.one("push button", name)
    leaks = [f"{n.get_role_name()}: {text!r}" for root in (bus.application(), popup)
             for n in walk(root) for text in texts_of(n) if SECRET in text]
    check(not leaks, f"the masked text reaches no node: {leaks}")


def test_german_locale_shows_german_labels(s):
    bus = start(s, ["Notiz"], extra_env={"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"})
    command(s, "--settings")
    tree = Snapshot(bus.window("Wrenfold-Einstellungen"))
    tree.one("check box", "Bei Anmeldung starten")
    tree.one("combo box", "Aufbewahrungsdauer")
    tree.one("push button", "Exportieren")
    popup = open_popup(s, bus)
    check(popup.get_name() == "Zwischenablage-Verlauf", f"the popup: {popup.get_name()!r}")
    popup = Snapshot(popup)
    popup.one("push button", "Einstellungen")
    popup.one("list", "Neueste Einträge")


if __name__ == "__main__":
    harness.main(globals())
