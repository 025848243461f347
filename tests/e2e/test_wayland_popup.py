# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the popup in a Wayland session as desktops run one:
headless sway with XWayland, the program started with both DISPLAY and
WAYLAND_DISPLAY and no Qt platform chosen (see wayland_harness.py), and a
window of another application in front. wtype stands for the user's keyboard."""

import os

import wayland_harness
from harness import check

NATIVE_TARGET = ("xdg_shell", "paste_target")
X11_TARGET = ("xwayland", "paste_target")
OUR_APP_IDS = ("wrenfold", "io.github.wrenfold.Wrenfold")
SETTLE = 2.0


def field_reader(s, shell):
    """Reads what was typed into the text field of the paste_target window."""
    path = os.path.join(s.home, f"typed-{shell}.txt")

    def field_text():
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    return field_text


def start_with_history(s, texts):
    """Starts the program as a desktop does and copies the texts, oldest first."""
    app = s.start_app()
    for text in texts:
        s.copy_text(text)
        s.wait_until(lambda: s.stored_contents()[:1] == [text], timeout=10,
                     message=f"{text!r} recorded")
    return app


def popup_has_the_keyboard(s):
    focused = s.focused_window()
    return focused is not None and focused[0] == "xdg_shell" and focused[1] in OUR_APP_IDS


def open_popup(s):
    check(s.run([s.wrenfold, "--popup"], timeout=10).returncode == 0, "--popup exits 0")
    s.wait_until(lambda: popup_has_the_keyboard(s), timeout=10,
                 message="the popup has the keyboard")


@wayland_harness.desktop_with_xwayland
def test_wayland_popup_takes_typed_keys_and_chooses(s):
    s.show_native_window()
    app = start_with_history(s, ["third newest", "second newest", "newest"])
    open_popup(s)
    s.type_keys("Down", "Return")
    s.wait_until(lambda: s.focused_window() == NATIVE_TARGET, timeout=10,
                 message="the popup closes and the native window has the keyboard back")
    s.wait_until(lambda: s.clipboard_text() == "second newest", timeout=10,
                 message="a native application pastes the chosen item")
    s.stays(lambda: s.stored_contents() == ["newest", "second newest", "third newest"], SETTLE,
            message="copying back records nothing")
    # No X11 grab on Qt's Wayland platform: the line says so, and the
    # shortcut is asked of the portal (there is none here).
    output = app.stdout()
    check("Failed to register global hotkey: " in output, f"the failure line: {output}")
    check("bind the command `wrenfold --popup`" in output, f"the portal fallback: {output}")


@wayland_harness.desktop_with_xwayland
def test_wayland_search_and_shift_enter_paste_into_the_native_window(s):
    s.show_native_window()
    field_text = field_reader(s, "xdg_shell")
    start_with_history(s, ["apple pie", "banana split", "cherry tart"])
    open_popup(s)
    s.type_keys("b", "a", "n")
    s.type_keys("Return", modifier="shift")
    s.wait_until(lambda: field_text() == "banana split", timeout=10,
                 message="the virtual keyboard pastes into the native window")
    check(s.focused_window() == NATIVE_TARGET, "the native window has the keyboard")
    check(s.clipboard_text() == "banana split", "the item is on the clipboard")


@wayland_harness.desktop_with_xwayland
def test_wayland_shift_enter_pastes_into_an_x11_window(s):
    s.show_x11_window()
    field_text = field_reader(s, "xwayland")
    start_with_history(s, ["for the X11 window", "newest"])
    open_popup(s)
    s.type_keys("Down")
    s.type_keys("Return", modifier="shift")
    s.wait_until(lambda: field_text() == "for the X11 window", timeout=10,
                 message="the paste reaches the X11 window under XWayland")
    check(s.focused_window() == X11_TARGET, "the X11 window has the keyboard")


@wayland_harness.desktop_with_xwayland
def test_wayland_popup_closes_on_a_click_outside_and_on_escape(s):
    s.show_native_window()
    start_with_history(s, ["kept"])
    open_popup(s)
    s.click(5, 5)
    s.wait_until(lambda: s.focused_window() == NATIVE_TARGET, timeout=10,
                 message="a click outside closes the popup")
    open_popup(s)
    s.type_keys("Escape")
    s.wait_until(lambda: s.focused_window() == NATIVE_TARGET, timeout=10,
                 message="Escape closes the popup")
    check(s.clipboard_text() == "kept", "nothing was chosen")


if __name__ == "__main__":
    wayland_harness.main(globals())
