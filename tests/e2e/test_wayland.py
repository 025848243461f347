# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of capture on native Wayland, under a headless sway (see
wayland_harness.py): the program reads the clipboard through the compositor's
data-control protocol, not through QClipboard, which there sees only the copies
made while one of its windows has the focus."""

import os
import signal
import subprocess
import time

import harness
import wayland_harness
from harness import check

# Two polls of 0.8 s and some slack.
SETTLE = 2.0
HINT = "x-kde-passwordManagerHint"


def test_wayland_copies_are_recorded(s):
    s.copy_text("there before")
    app = s.start_app()
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="nothing recorded at start")
    check("Wayland clipboard unavailable" not in app.stdout(),
          f"the data-control protocol is used: {app.stdout()}")
    s.copy_text("  two words \n\t")
    s.wait_until(lambda: s.stored_contents() == ["two words"], timeout=10,
                 message="a copy made while no window of ours has the focus")
    text = "Zoë’s list:\n  • eins\n  • 二"
    s.copy_text(text, mime_type="text/plain")
    s.wait_until(lambda: s.stored_contents() == [text, "two words"], timeout=10,
                 message="text/plain, multi-line and non-ASCII")
    s.copy_text("from an X11 name", mime_type="UTF8_STRING")
    s.wait_until(lambda: s.stored_contents()[0] == "from an X11 name", timeout=10,
                 message="UTF8_STRING")


def test_wayland_non_text_and_blank_copies_are_not_recorded(s):
    s.start_app()
    s.offer([("image/png", "\x89PNG")])
    s.copy_text(" \n\t ")
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="image and blank text ignored")
    s.copy_text("caption")
    s.wait_until(lambda: s.stored_contents() == ["caption"], timeout=10,
                 message="the next text is recorded")


def test_wayland_password_manager_secret_is_not_stored(s):
    s.start_app()
    s.offer([("text/plain;charset=utf-8", "hunter2"), (HINT, "secret")])
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="a secret is never recorded")
    s.offer([("text/plain;charset=utf-8", "not a secret"), (HINT, "public")])
    s.wait_until(lambda: s.stored_contents() == ["not a secret"], timeout=10,
                 message="another hint value is recorded")


def test_wayland_source_that_never_answers_does_not_freeze(s):
    app = s.start_app()
    s.offer([("text/plain;charset=utf-8", "never sent")], silent=True)
    time.sleep(1.0)
    # The single-instance channel is served by the user-interface thread: a
    # second launch is answered at once while the read waits on the source.
    started = time.monotonic()
    second = s.start_app(wait_ready=False)
    check(second.wait(timeout=5) == 0, f"the second launch exits: {second.stderr()}")
    check(time.monotonic() - started < 3, "the second launch is answered at once")
    s.copy_text("after the hang")
    s.wait_until(lambda: s.stored_contents() == ["after the hang"], timeout=10,
                 message="the next copy is recorded")
    s.offer([("text/plain;charset=utf-8", "never sent either")], silent=True)
    time.sleep(0.5)
    started = time.monotonic()
    check(app.terminate(signal.SIGTERM, timeout=5) == 0, "SIGTERM ends it cleanly mid-read")
    check(time.monotonic() - started < 2, "at once")


def copy_buttons(s):
    """Centres of the yellow Copy buttons in the main window's rows, top first."""
    width, height, pixels = s.screenshot()
    rows = {}
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        xs = [x for x in range(width // 2, width)
              if line[3 * x] >= 230 and 180 <= line[3 * x + 1] <= 220 and line[3 * x + 2] <= 60]
        if len(xs) > 20:
            rows[y] = sum(xs) // len(xs)
    buttons, run = [], []
    for y in sorted(rows):
        if run and y != run[-1] + 1:
            buttons.append(run)
            run = []
        run.append(y)
    if run:
        buttons.append(run)
    return [(sum(rows[y] for y in run) // len(run), (run[0] + run[-1]) // 2) for run in buttons]


def test_wayland_copy_back_is_not_recorded_again(s):
    app = s.start_app()
    for text in ("older item", "newest item"):
        s.copy_text(text)
        s.wait_until(lambda: s.stored_contents()[:1] == [text], timeout=10, message=f"{text} stored")
    second = s.start_app(wait_ready=False)
    check(second.wait(timeout=5) == 0, "the second launch shows the main window")
    buttons = s.wait_until(lambda: len(copy_buttons(s)) == 2 and copy_buttons(s), timeout=5,
                           message="the main window shows two rows with their Copy buttons")
    s.click(*buttons[1])
    s.wait_until(lambda: s.clipboard_text() == "older item", timeout=10,
                 message="the older item is on the clipboard, served by the program")
    s.stays(lambda: s.stored_contents() == ["newest item", "older item"], SETTLE,
            message="copying back records nothing")
    s.copy_text("copied elsewhere")
    s.wait_until(lambda: s.stored_contents()[:1] == ["copied elsewhere"], timeout=10,
                 message="the next copy of another application is recorded")
    check(app.alive(), "still running")


def test_wayland_sigterm_quits_cleanly(s):
    app = s.start_app()
    for text in ("first", "second"):
        s.copy_text(text)
        s.wait_until(lambda: text in s.stored_contents(), timeout=10, message=f"{text} stored")
    check(app.terminate(signal.SIGTERM, timeout=5) == 0, "a clean exit on SIGTERM")
    check(not os.path.exists(s.db_path + "-wal"), "the database was closed")
    check(s.integrity_check() == "ok", "integrity_check passes")
    check(s.stored_contents() == ["second", "first"], f"kept: {s.stored_contents()}")


def test_wayland_pasteboard_against_the_compositor(s):
    # The pasteboard class itself: counting, every text type, the hint, copying
    # back (our own selection served and not counted again), hung sources and
    # the size bound.
    result = s.run_tool("tst_wayland_pasteboard", timeout=90)
    check(result.returncode == 0, f"tst_wayland_pasteboard failed:\n{result.stdout}\n{result.stderr}")


def end_clipboard_owners(s):
    """The applications that copied quit."""
    for owner in s._clipboard_owners:
        harness._stop(owner)


def test_wayland_clipboard_outlives_the_application_that_copied(s):
    s.start_app()
    s.copy_text("  kept after wl-copy \n")
    s.wait_until(lambda: s.stored_contents() == ["kept after wl-copy"], timeout=10,
                 message="the copy is recorded")
    end_clipboard_owners(s)
    s.wait_until(lambda: s.clipboard_text() == "  kept after wl-copy \n", timeout=10,
                 message="wl-paste still gives the text, as it was copied")
    s.stays(lambda: s.stored_contents() == ["kept after wl-copy"], SETTLE,
            message="taking the clipboard over records nothing")

    s.offer([("text/plain;charset=utf-8", "hunter2"), (HINT, "secret")])
    s.wait_until(lambda: s.clipboard_text() == "hunter2", timeout=10, message="the secret copied")
    end_clipboard_owners(s)
    s.stays(lambda: s.clipboard_text() is None, SETTLE,
            message="a copy marked secret is never served after its owner quits")


@wayland_harness.desktop_with_xwayland
def test_desktop_session_with_xwayland_records_wayland_and_x11_copies(s):
    # Started as a desktop starts it: both displays, no Qt platform chosen,
    # while a native Wayland window has the focus.
    s.show_native_window()
    app = s.start_app()
    for text in ("first from Wayland", "second from Wayland"):
        s.copy_text(text)
        s.wait_until(lambda: s.stored_contents()[:1] == [text], timeout=10,
                     message=f"{text!r}, copied while a native window has the focus, is recorded")
    check("[Wrenfold] Reading the clipboard through the compositor's zwlr_data_control_manager_v1\n"
          in app.stdout(), f"one line names the way the clipboard is read: {app.stdout()!r}")
    check(s.focused_window() == ("xdg_shell", "paste_target"), "the native window kept the focus")

    # The compositor hands what an X11 application copies to the Wayland
    # clipboard; an application copies while one of its windows has the focus.
    s.show_x11_window()
    s.copy_text_x11("from an X11 application")
    s.wait_until(lambda: s.stored_contents()[:1] == ["from an X11 application"], timeout=10,
                 message="a copy made under XWayland is recorded")
    end_clipboard_owners(s)
    s.wait_until(lambda: s.clipboard_text() == "from an X11 application", timeout=10,
                 message="the X11 copy outlives xclip")
    check(s.stored_contents() == ["from an X11 application", "second from Wayland",
                                  "first from Wayland"], f"recorded: {s.stored_contents()}")


wayland_harness.main(globals())
