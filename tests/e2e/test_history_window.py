# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the main history window of the running program."""

import re

import harness
from harness import check

# Two polls of 0.8 s and some slack.
SETTLE = 2.0


def main_windows(s):
    return s.find_windows("^Wrenfold$")


def frame_of(s, wid):
    """The window manager's frame around a client window: (x, y, width, height)."""
    tree = s.run(["xwininfo", "-tree", "-id", str(wid)]).stdout
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
    info = s.run(["xwininfo", "-id", parent]).stdout
    value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height"))


def click_close_button(s, wid):
    """Clicks the close button at the right end of the window's title bar."""
    _, _, _, client_height = s.window_geometry(wid)
    frame_x, frame_y, frame_width, frame_height = frame_of(s, wid)
    title_height = frame_height - client_height
    check(title_height > 8, f"the window has a title bar ({title_height} px)")
    s.click(frame_x + frame_width - 12, frame_y + title_height // 2)


def test_second_launch_shows_the_window_and_closing_only_hides_it(s):
    app = s.start_app()
    s.stays(lambda: not main_windows(s), 1.0, message="no main window at start")

    second = s.start_app(wait_ready=False)
    check(second.wait(timeout=5) == 0, f"the second launch exits: {second.stderr()}")
    wid = s.wait_for_window("^Wrenfold$", timeout=5)
    x, y, width, height = s.window_geometry(wid)
    check((width, height) == (1200, 820), f"1200 x 820 at first: {width} x {height}")
    check(abs(x + width // 2 - 800) <= 12, f"centred across the 1600 px screen: x {x}")
    s.wait_until(lambda: s.active_window() == wid, timeout=5, message="the window is active")

    # The user moves the window, then closes it with the title bar's button.
    s.run(["xdotool", "windowmove", "--sync", str(wid), "150", "90"], check_status=True)
    moved = s.window_geometry(wid)
    click_close_button(s, wid)
    s.wait_until(lambda: not main_windows(s), timeout=5, message="closing hides the window")
    check(app.alive(), "closing the window does not quit")

    s.copy_text("copied while hidden")
    s.wait_until(lambda: s.stored_contents() == ["copied while hidden"], timeout=10,
                 message="recording goes on while the window is hidden")

    third = s.start_app(wait_ready=False)
    check(third.wait(timeout=5) == 0, "the third launch exits")
    s.wait_until(lambda: main_windows(s) == [wid], timeout=5,
                 message="the same window is shown again")
    check(s.window_geometry(wid) == moved,
          f"shown where it was left: {s.window_geometry(wid)} after {moved}")


def test_ctrl_w_hides_the_window(s):
    app = s.start_app()
    s.start_app(wait_ready=False).wait(timeout=5)
    wid = s.wait_for_window("^Wrenfold$", timeout=5)
    s.wait_until(lambda: s.active_window() == wid, timeout=5, message="the window is active")

    s.key("ctrl+w")

    s.wait_until(lambda: not main_windows(s), timeout=5, message="Ctrl+W hides the window")
    s.copy_text("still recording")
    s.wait_until(lambda: s.stored_contents() == ["still recording"], timeout=10,
                 message="recording goes on")
    check(app.alive(), "the program keeps running")



def open_main_window(s):
    s.start_app(wait_ready=False).wait(timeout=5)
    wid = s.wait_for_window("^Wrenfold$", timeout=5)
    s.wait_until(lambda: s.active_window() == wid, timeout=5, message="the window is active")
    return wid


def test_main_window_from_the_keyboard(s):
    s.start_app()
    for text in ["oldest note", "middle note", "newest note"]:
        s.copy_text(text)
        s.wait_until(lambda: s.stored_contents()[:1] == [text], timeout=SETTLE,
                     message=f"{text} recorded")
    wid = open_main_window(s)

    # Search field, day list, item list; the newest row is current, Down the next.
    s.key("ctrl+f")
    s.key("Tab", "Tab", "Down")
    s.key("ctrl+c")
    s.wait_until(lambda: s.clipboard_text() == "middle note", timeout=10,
                 message=f"Ctrl+C copies the current row: {s.clipboard_text()!r}")
    s.stays(lambda: s.stored_contents() == ["newest note", "middle note", "oldest note"],
            SETTLE, message="copying back records nothing new")

    s.key("Return")
    sheet = s.wait_for_window("^Clipboard Item$", timeout=5)
    s.key("Escape")
    s.wait_until(lambda: not s.find_windows("^Clipboard Item$"), timeout=5,
                 message="Escape closes the sheet")
    s.wait_until(lambda: s.active_window() == wid, timeout=5, message="the window is active")
    check(sheet != wid, "the sheet is a window of its own")

    # The keyboard is back on the same row: Delete asks, and Enter keeps the
    # item (Cancel is the default answer of a destructive question).
    s.key("Delete")
    question = s.wait_for_window("^Delete 1 Clipboard Item\\?$", timeout=5)
    check(question != wid, "a confirmation is asked")
    s.key("Return")
    s.wait_until(lambda: not s.find_windows("^Delete 1 Clipboard Item"), timeout=5,
                 message="the question is answered")
    check(s.stored_contents() == ["newest note", "middle note", "oldest note"],
          f"nothing deleted: {s.stored_contents()}")


def test_launching_again_restores_a_minimised_window(s):
    s.start_app()
    wid = open_main_window(s)
    s.run(["xdotool", "windowminimize", "--sync", str(wid)], check_status=True)
    s.wait_until(lambda: not main_windows(s), timeout=5, message="the window is minimised")

    again = s.start_app(wait_ready=False)
    check(again.wait(timeout=5) == 0, "the launch exits")

    s.wait_until(lambda: main_windows(s) == [wid], timeout=5,
                 message="launching again restores the window")
    s.wait_until(lambda: s.active_window() == wid, timeout=5, message="and raises it")

if __name__ == "__main__":
    harness.main(globals())
