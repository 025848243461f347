# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of pictures copied to the clipboard: recorded with their
bytes exactly, shown in the popup by their thumbnail, and given back byte for
byte; on X11 (xclip, clipboard_offer) and on Wayland under a headless sway
(wl-copy, wl-paste)."""

import os
import subprocess

import harness
import wayland_harness
from harness import check
from test_menubar import open_popup, popup_closed
from test_wayland_popup import open_popup as open_wayland_popup

# Two polls of 0.8 s and some slack: what has not been recorded by then was not
# going to be.
SETTLE = 2.0
# How long to wait for what must happen: generous, for a loaded machine.
WAIT = 10
HINT = "x-kde-passwordManagerHint"
# A green found nowhere else on the screen: where it shows, the thumbnail is.
GREEN = (30, 160, 90)
WIDTH, HEIGHT = 640, 360
CAPTION = f"Image {WIDTH} \u00d7 {HEIGHT} (PNG)"
# The popup's rows fit this picture's thumbnail into 48 x 27 pixels: most of
# them keep the picture's colour exactly, the edges blend with the frame.
THUMBNAIL_PIXELS = 40 * 20


def picture():
    return harness.tiny_png(WIDTH, HEIGHT, GREEN)


def stored_pictures(s):
    return s.sql("SELECT c.content, i.mime_type, i.width, i.height, hex(i.data) AS data "
                 "FROM clipboard_images i JOIN clipboard_items c ON c.id = i.item_id")


def check_stored_exactly(s, png):
    rows = stored_pictures(s)
    check(len(rows) == 1, f"one picture stored: {len(rows)}")
    row = rows[0]
    check((row["content"], row["mime_type"], row["width"], row["height"])
          == (CAPTION, "image/png", WIDTH, HEIGHT), f"caption, type and size: {row}")
    check(row["data"] == png.hex().upper(), "the bytes are stored exactly")


def shows_thumbnail(pixels):
    """Whether RGB pixels hold as many of the picture's green (give or take
    rounding) as its thumbnail in a popup row has."""
    count = 0
    for x in range(0, len(pixels) - 2, 3):
        if all(abs(pixels[x + i] - GREEN[i]) <= 3 for i in range(3)):
            count += 1
    return count >= THUMBNAIL_PIXELS


def window_pixels(s, wid):
    result = subprocess.run(["import", "-window", str(wid), "-depth", "8", "ppm:-"], env=s.env,
                            capture_output=True, timeout=30)
    check(result.returncode == 0, f"import failed: {result.stderr}")
    magic, _, _, maximum, pixels = result.stdout.split(maxsplit=4)
    check(magic == b"P6" and maximum == b"255", "a binary 8-bit PPM")
    return pixels


def clipboard_bytes(argv, env):
    try:
        result = subprocess.run(argv, env=env, capture_output=True, timeout=5)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout if result.returncode == 0 else None


def test_png_is_stored_exactly_shown_and_given_back_byte_for_byte(s):
    s.start_app()
    png = picture()
    s.copy_image(png)
    s.wait_until(lambda: s.stored_contents() == [CAPTION], timeout=WAIT,
                 message="the picture is recorded under its caption")
    check_stored_exactly(s, png)
    s.copy_text("copied after the picture")
    s.wait_until(lambda: len(s.stored_contents()) == 2, timeout=WAIT, message="the text after it")

    popup = open_popup(s)
    s.wait_until(lambda: shows_thumbnail(window_pixels(s, popup)), timeout=WAIT,
                 message="the popup shows the picture's thumbnail")

    s.key("Down")
    s.key("Return")
    s.wait_until(lambda: clipboard_bytes(
        ["xclip", "-o", "-selection", "clipboard", "-t", "image/png"], s.env) == png,
        timeout=WAIT, message="the clipboard gives back the same PNG bytes")
    s.wait_until(lambda: popup_closed(s), timeout=WAIT, message="Enter closes the popup")
    s.stays(lambda: s.stored_contents() == ["copied after the picture", CAPTION]
            and len(stored_pictures(s)) == 1, SETTLE,
            message="copying the picture back records nothing")


def test_picture_with_the_password_manager_hint_is_not_stored(s):
    s.start_app()
    path = os.path.join(s.root, "secret.png")
    with open(path, "wb") as f:
        f.write(picture())
    s.copy_with_formats("", {"image/png": f"@{path}", HINT: "secret"})
    s.stays(lambda: s.stored_contents() == [] and stored_pictures(s) == [], SETTLE,
            message="a secret picture is never recorded")
    s.copy_with_formats("", {"image/png": f"@{path}", HINT: "public"})
    s.wait_until(lambda: s.stored_contents() == [CAPTION], timeout=WAIT,
                 message="another hint value is recorded")


def test_pictures_are_not_recorded_with_record_images_off(s):
    s.write_settings({"recordImages": False})
    s.start_app()
    s.copy_image(picture())
    s.stays(lambda: s.stored_contents() == [], SETTLE, message="the picture is not recorded")
    s.copy_text("caption")
    s.wait_until(lambda: s.stored_contents() == ["caption"], timeout=WAIT,
                 message="the text after the picture")


@wayland_harness.desktop_with_xwayland
def test_wayland_png_is_stored_exactly_shown_and_given_back_byte_for_byte(s):
    s.start_app()
    png = picture()
    owner = subprocess.Popen(s._as_user(["wl-copy", "--foreground", "--type", "image/png"]),
                             env=s.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=harness._die_with_parent)
    owner.stdin.write(png)
    owner.stdin.close()
    s._own_clipboard(owner, None)
    s.wait_until(lambda: s.stored_contents() == [CAPTION], timeout=WAIT,
                 message="the picture is recorded under its caption")
    check_stored_exactly(s, png)

    open_wayland_popup(s)
    s.wait_until(lambda: shows_thumbnail(s.screenshot()[2]), timeout=WAIT,
                 message="the popup shows the picture's thumbnail")
    s.type_keys("Return")
    paste = s._as_user(["wl-paste", "--no-newline", "--type", "image/png"])
    s.wait_until(lambda: clipboard_bytes(paste, s.env) == png, timeout=WAIT,
                 message="the clipboard gives back the same PNG bytes")
    s.stays(lambda: s.stored_contents() == [CAPTION], SETTLE,
            message="copying the picture back records nothing")


if __name__ == "__main__":
    harness.main(globals())
