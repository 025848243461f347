# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the tray icon, its popup of recent items and Alt+Shift+V."""

import datetime
import json
import os
import subprocess
import time

import harness
from harness import check

POPUP = "^Clipboard History$"
PREVIEW = "^Clipboard Preview$"
MAIN_WINDOW = "^Wrenfold$"
# Two polls of 0.8 s and some slack: what has not been recorded by then was not
# going to be.
SETTLE = 2.0
# How long to wait for what must happen: generous, for a loaded machine.
WAIT = 5
# Inside the popup: the middle of the first row of the list (below the header
# and the search field), and the main-window button at the bottom left.
FIRST_ROW = (120, 125)
MAIN_WINDOW_BUTTON = (60, 540 - 26)


def seed(s, items, spacing=datetime.timedelta(minutes=1)):
    """Puts items (newest first, `spacing` apart) in the history through the
    legacy file, which the program imports at start. Each item is a text or
    (text, sensitive). Answers the items' times."""
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    records = []
    times = []
    for minutes, item in enumerate(items, start=1):
        text, sensitive = item if isinstance(item, tuple) else (item, False)
        times.append(now - spacing * minutes)
        stamp = times[-1].strftime("%Y-%m-%dT%H:%M:%SZ")
        records.append({"id": f"00000000-0000-4000-8000-{minutes:012d}", "content": text,
                        "createdAt": stamp, "isSensitive": sensitive})
    os.makedirs(os.path.dirname(s.legacy_path), exist_ok=True)
    with open(s.legacy_path, "w", encoding="utf-8") as f:
        json.dump(records, f)
    return times


def start(s, items):
    seed(s, items)
    app = s.start_app()
    s.wait_until(lambda: len(s.stored_contents()) == len(items), timeout=5,
                 message="the seeded items are stored")
    return app


def open_popup(s, keys=None):
    """Presses Alt+Shift+V and waits for the popup. How fast it opens is the
    popover benchmark's to measure; a loaded machine only makes it later."""
    if keys is None:
        s.key("alt+shift+v")
    else:
        keys()
    wid = s.wait_for_window(POPUP, timeout=WAIT)
    return wid


def popup_closed(s):
    return not s.find_windows(POPUP)


def click(s, x, y, button=1):
    # `xdotool mousemove --sync` waits for a motion that never comes when the
    # pointer is already there.
    location = dict(line.split("=", 1) for line in
                    s.run(["xdotool", "getmouselocation", "--shell"]).stdout.split())
    if (int(location["X"]), int(location["Y"])) != (x, y):
        s.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check_status=True)
    s.run(["xdotool", "click", str(button)], check_status=True)


def click_in(s, wid, point, button=1):
    x, y, _, _ = s.window_geometry(wid)
    click(s, x + point[0], y + point[1], button)


def press_without_clearing(s, keys):
    # --clearmodifiers would also switch Caps Lock off while it presses.
    s.run(["xdotool", "key", keys], check_status=True)


def locks(s):
    return s.run([os.path.join(s.tools, "x11_keys"), "locks"], check_status=True).stdout.strip()


def test_shortcut_opens_a_390_by_540_popup_and_closes_it(s):
    start(s, ["alpha"])
    wid = open_popup(s)
    _, _, width, height = s.window_geometry(wid)
    check((width, height) == (390, 540), f"390 x 540, not {width} x {height}")
    s.key("alt+shift+v")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="a second press closes the popup")
    open_popup(s)


def test_typing_goes_to_the_search_field_and_a_click_copies_that_row(s):
    start(s, ["gamma three", "beta two", "alpha one"])
    wid = open_popup(s)
    # Without the search the first row would be the newest item.
    s.type_text("ALPHA")
    time.sleep(0.3)
    click_in(s, wid, FIRST_ROW)
    s.wait_until(lambda: s.clipboard_text() == "alpha one", timeout=WAIT,
                 message="the clicked row's text is on the clipboard")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="the click closes the popup")
    s.stays(lambda: s.stored_contents() == ["gamma three", "beta two", "alpha one"], SETTLE,
            message="copying back stores no new item")


def test_click_copies_the_whole_text_of_a_sensitive_item(s):
    secret = "user: ana\n  pass: hunter2 \t"
    start(s, [(secret, True), "older"])
    wid = open_popup(s)
    click_in(s, wid, FIRST_ROW)
    s.wait_until(lambda: s.clipboard_text() == secret, timeout=WAIT,
                 message="exactly the stored text, every line, on the clipboard")
    s.stays(lambda: s.stored_contents() == [secret, "older"], SETTLE,
            message="copying back stores no new item")


def test_a_long_item_is_found_past_its_start_and_copied_whole(s):
    # The popup holds only the start of a text this long.
    long_text = "".join(f"line {i:05d} of a long item\n" for i in range(4000)) + "closing words"
    start(s, [long_text, "older"])
    open_popup(s)
    s.type_text("closing words")
    wid = s.wait_for_window(POPUP, timeout=WAIT)
    click_in(s, wid, FIRST_ROW)
    s.wait_until(lambda: s.clipboard_text() == long_text, timeout=10,
                 message="the whole text, not its start, on the clipboard")
    s.stays(lambda: len(s.stored_contents()) == 2, SETTLE,
            message="copying back stores no new item")


def test_search_text_stays_for_the_next_opening(s):
    start(s, ["newest", "the one"])
    open_popup(s)
    s.type_text("one")
    s.key("alt+shift+v")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="closed")
    wid = open_popup(s)
    click_in(s, wid, FIRST_ROW)
    s.wait_until(lambda: s.clipboard_text() == "the one", timeout=WAIT,
                 message="the search of the last opening still filters")


def test_other_modifiers_do_nothing_and_lock_keys_do_not_matter(s):
    start(s, ["alpha"])
    for keys in ("ctrl+alt+shift+v", "super+alt+shift+v", "alt+v", "shift+v"):
        s.key(keys)
        s.stays(lambda: popup_closed(s), 1.0, message=f"{keys} opens nothing")

    for lock, state in (("Caps_Lock", "caps=1 num=0"), ("Num_Lock", "caps=1 num=1")):
        press_without_clearing(s, lock)
        s.wait_until(lambda: locks(s) == state, timeout=WAIT, message=f"{lock} is on")
        open_popup(s, lambda: press_without_clearing(s, "alt+shift+v"))
        press_without_clearing(s, "alt+shift+v")
        s.wait_until(lambda: popup_closed(s), timeout=WAIT, message=f"closed with {lock} on")


def test_tray_icon_primary_click_toggles_the_popup_under_it(s):
    start(s, ["alpha"])
    tray = s.wait_for_window("^panel$")
    tx, ty, tw, th = s.window_geometry(tray)
    icon = (tx + tw // 2, ty + th // 2)
    for button in (3, 2):
        click(s, *icon, button=button)
        s.stays(lambda: popup_closed(s), 1.0, message=f"button {button} opens nothing")

    click(s, *icon)
    wid = s.wait_for_window(POPUP, timeout=WAIT)
    x, y, width, _ = s.window_geometry(wid)
    check(y >= ty + th, f"the popup ({y}) is under the tray ({ty + th})")
    check(x <= icon[0] <= x + width, "the popup spans the icon's column")
    check(x + width <= 1600, "the popup stays on the screen")
    click(s, *icon)
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="a second click closes the popup")


def test_main_window_button_opens_and_hides_the_main_window(s):
    start(s, ["alpha"])
    wid = open_popup(s)
    click_in(s, wid, MAIN_WINDOW_BUTTON)
    s.wait_for_window(MAIN_WINDOW, timeout=10)
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="the button closes the popup")

    wid = open_popup(s)
    click_in(s, wid, MAIN_WINDOW_BUTTON)
    s.wait_until(lambda: not s.find_windows(MAIN_WINDOW), timeout=10,
                 message="the same button hides the main window")


def test_resting_on_a_row_shows_the_preview_card_beside_the_popup(s):
    start(s, ["a long item\n" + "with several lines\n" * 30, "older"])
    wid = open_popup(s)
    px, py, _, _ = s.window_geometry(wid)
    rested = time.monotonic()
    s.run(["xdotool", "mousemove", "--sync", str(px + FIRST_ROW[0]), str(py + FIRST_ROW[1])],
          check_status=True)
    card = s.wait_for_window(PREVIEW, timeout=4)
    check(time.monotonic() - rested >= 1.2, "the card waits for the pointer to rest")
    cx, cy, cw, ch = s.window_geometry(card)
    check(cx + cw + 8 == px, f"the card ({cx}+{cw}) sits 8 left of the popup ({px})")
    check(cy >= 30 and cy + ch <= 1000, "the card stays on the screen")

    # From the row onto the card (the popup holds the pointer, so it relays
    # the moves): the card stays, and turning the wheel over it scrolls it
    # without closing anything.
    s.run(["xdotool", "mousemove", "--sync", str(cx + cw // 2), str(cy + ch // 2)],
          check_status=True)
    s.stays(lambda: s.find_windows(PREVIEW), 0.5, message="the card stays under the pointer")
    s.run(["xdotool", "click", "5"], check_status=True)
    s.stays(lambda: s.find_windows(PREVIEW) and s.find_windows(POPUP), 0.5,
            message="the wheel closes nothing")

    # Onto the popup's header: off the card and onto no row.
    s.run(["xdotool", "mousemove", "--sync", str(px + 200), str(py + 20)], check_status=True)
    s.wait_until(lambda: not s.find_windows(PREVIEW), timeout=WAIT,
                 message="the card closes shortly after the pointer leaves it")


def test_shortcut_held_by_another_application_leaves_the_tray_working(s):
    holder = s.start_process([os.path.join(s.tools, "x11_keys"), "hold-alt-shift-v"],
                             stdout=subprocess.PIPE)
    check(holder.stdout.readline().strip() == b"ready", "another client holds Alt+Shift+V")
    app = start(s, ["alpha"])
    app.wait_for_output("Failed to register global hotkey: 10\n")
    hotkey_lines = [line for line in app.stdout().splitlines() if "hotkey" in line]
    check(hotkey_lines == ["Failed to register global hotkey: 10"], f"one line: {app.stdout()!r}")

    tray = s.wait_for_window("^panel$")
    tx, ty, tw, th = s.window_geometry(tray)
    click(s, tx + tw // 2, ty + th // 2)
    s.wait_for_window(POPUP, timeout=WAIT)


def test_without_x11_the_failure_is_printed_and_the_program_runs(s):
    app = s.start_app(extra_env={"QT_QPA_PLATFORM": "offscreen"})
    app.wait_for_output("Failed to register global hotkey: -1\n")
    s.stays(lambda: app.alive(), 1.0, message="the program keeps running")
    # Without a key grab the desktop portal is asked; the harness has no D-Bus
    # session, so that says so too.
    check(app.stdout() == "Failed to register global hotkey: -1\n"
          "The desktop portal gives no global shortcut (no session bus): bind the command "
          "`wrenfold --popup` to Alt+Shift+V in the desktop's keyboard settings\n",
          f"two lines: {app.stdout()!r}")



def test_down_and_enter_copy_the_second_newest_item(s):
    start(s, ["newest", "second", "third"])
    open_popup(s)
    s.key("Down")
    s.key("Return")
    s.wait_until(lambda: s.clipboard_text() == "second", timeout=WAIT,
                 message="the second newest item is on the clipboard")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="Enter closes the popup")
    s.stays(lambda: s.stored_contents() == ["newest", "second", "third"], SETTLE,
            message="copying back stores no new item")


def test_alt_3_copies_the_third_item(s):
    start(s, ["newest", "second", "third", "fourth"])
    open_popup(s)
    s.key("alt+3")
    s.wait_until(lambda: s.clipboard_text() == "third", timeout=WAIT,
                 message="the third shown item is on the clipboard")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="Alt+3 closes the popup")


def test_escape_closes_the_popup_and_copies_nothing(s):
    start(s, ["newest"])
    s.copy_text("on the clipboard before")
    open_popup(s)
    s.key("Escape")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="Escape closes the popup")
    s.stays(lambda: s.clipboard_text() == "on the clipboard before", 0.5,
            message="nothing is copied")


def start_paste_target(s):
    """Starts a window with a focused text field and makes it the active one;
    returns the window and a function reading the field's text."""
    field = os.path.join(s.root, "field.txt")
    s.start_process([os.path.join(s.tools, "paste_target"), field])
    target = s.wait_for_window("^Paste Target$", timeout=5)
    s.run(["xdotool", "windowactivate", "--sync", str(target)])
    s.wait_until(lambda: s.active_window() == target, timeout=10,
                 message="the text field's window is active")

    def field_text():
        try:
            with open(field, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    return target, field_text


def test_shift_enter_pastes_into_the_window_in_front(s):
    start(s, ["pasted text", "older"])
    target, field_text = start_paste_target(s)
    open_popup(s)
    s.key("shift+Return")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="Shift+Enter closes the popup")
    s.wait_until(lambda: field_text() == "pasted text", timeout=10,
                 message="the item is pasted into the text field")
    check(s.active_window() == target, "the text field's window has the focus again")
    check(s.clipboard_text() == "pasted text", "the item is on the clipboard")
    s.stays(lambda: s.stored_contents() == ["pasted text", "older"], SETTLE,
            message="copying back stores no new item")



def test_paste_after_choosing_pastes_a_plain_click_with_the_chosen_keys(s):
    s.write_settings({"pasteAfterChoosing": True, "pasteKeys": "shiftInsert"})
    start(s, ["newest", "clicked text"])
    target, field_text = start_paste_target(s)
    wid = open_popup(s)
    s.type_text("clicked")
    time.sleep(0.3)
    click_in(s, wid, FIRST_ROW)
    s.wait_until(lambda: field_text() == "clicked text", timeout=10,
                 message="Shift+Insert pasted the clicked row into the text field")
    check(s.clipboard_text() == "clicked text", "the item is on the clipboard")


if __name__ == "__main__":
    harness.main(globals())
