"""End-to-end tests of the popup in a Wayland session as desktops run one:
headless sway with XWayland, the program started with both DISPLAY and
WAYLAND_DISPLAY and no Qt platform chosen (see wayland_harness.py), and a
native Wayland window in front. wtype stands for the user's keyboard."""

import os

import wayland_harness
from harness import check

POPUP = "Clipboard History"
TARGET = "Paste Target"
SETTLE = 2.0


def start_native_target(s, platform="wayland"):
    """A window with a focused text field, in front: native, or an X11 one
    under XWayland with platform "xcb". Returns a function reading the
    field's text."""
    field = os.path.join(s.home, "field.txt")
    s.start_process([os.path.join(s.tools, "paste_target"), field],
                    extra_env={"QT_QPA_PLATFORM": platform})
    s.wait_until(lambda: s.focused_window() == TARGET, timeout=10,
                 message="the native window has the keyboard")

    def field_text():
        try:
            with open(field, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    return field_text


def start_with_history(s, texts):
    """Starts the program as a desktop does and copies the texts, oldest first."""
    app = s.start_app()
    for text in texts:
        s.copy_text(text)
        s.wait_until(lambda: s.stored_contents()[:1] == [text], timeout=3,
                     message=f"{text!r} recorded")
    return app


def open_popup(s):
    check(s.run([s.wrenfold, "--popup"], timeout=10).returncode == 0, "--popup exits 0")
    s.wait_until(lambda: s.focused_window() == POPUP, timeout=5,
                 message="the popup has the keyboard")


def test_wayland_popup_takes_typed_keys_and_chooses(s):
    start_native_target(s)
    app = start_with_history(s, ["third newest", "second newest", "newest"])
    open_popup(s)
    s.type_keys("Down", "Return")
    s.wait_until(lambda: s.focused_window() == TARGET, timeout=5,
                 message="the popup closes and the native window has the keyboard back")
    s.wait_until(lambda: s.clipboard_text() == "second newest", timeout=3,
                 message="a native application pastes the chosen item")
    s.stays(lambda: s.stored_contents() == ["newest", "second newest", "third newest"], SETTLE,
            message="copying back records nothing")
    # No X11 grab on Qt's Wayland platform: the line says so, and the
    # shortcut is asked of the portal (there is none here).
    output = app.stdout()
    check("Failed to register global hotkey: " in output, f"the failure line: {output}")
    check("bind the command `wrenfold --popup`" in output, f"the portal fallback: {output}")


def test_wayland_search_and_shift_enter_paste_into_the_native_window(s):
    field_text = start_native_target(s)
    start_with_history(s, ["apple pie", "banana split", "cherry tart"])
    open_popup(s)
    s.type_keys("b", "a", "n")
    s.type_keys("Return", modifier="shift")
    s.wait_until(lambda: field_text() == "banana split", timeout=5,
                 message="the virtual keyboard pastes into the native window")
    check(s.focused_window() == TARGET, "the native window has the keyboard")
    check(s.clipboard_text() == "banana split", "the item is on the clipboard")


def test_wayland_shift_enter_pastes_into_an_x11_window(s):
    field_text = start_native_target(s, platform="xcb")
    start_with_history(s, ["for the X11 window", "newest"])
    open_popup(s)
    s.type_keys("Down")
    s.type_keys("Return", modifier="shift")
    s.wait_until(lambda: field_text() == "for the X11 window", timeout=5,
                 message="the paste reaches the X11 window under XWayland")
    check(s.focused_window() == TARGET, "the X11 window has the keyboard")


def test_wayland_popup_closes_on_a_click_outside_and_on_escape(s):
    start_native_target(s)
    start_with_history(s, ["kept"])
    open_popup(s)
    s.click(5, 5)
    s.wait_until(lambda: s.focused_window() == TARGET, timeout=5,
                 message="a click outside closes the popup")
    open_popup(s)
    s.type_keys("Escape")
    s.wait_until(lambda: s.focused_window() == TARGET, timeout=5,
                 message="Escape closes the popup")
    check(s.clipboard_text() == "kept", "nothing was chosen")


if __name__ == "__main__":
    wayland_harness.main(globals(), wayland_harness.XWaylandSession)
