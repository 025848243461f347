#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Time from `wrenfold --show` to the history window mapped and drawn, over
100,000 items that fill a week on "1 Week" retention, measured on the real
program under the end-to-end harness (private Xvfb display, openbox, trayer).

    bench/app/window-showing.py [path/to/wrenfold] [starts]
    ITEMS=100000                                     history size

The items (100,000 by default) are spread over the last seven days with the
newest day full (a seventh of them between local midnight and now, whatever
the hour), so the window's first day is as long as a full week's gets. The program is started
`starts` times (default 5); after each start it rests, then the window is
shown once (the first showing: the window is made) and twice more (later
showings), each after a close through the window manager's protocol
(WM_DELETE_WINDOW, which hides the window) and a rest.

Each showing is timed from just before the command is launched to:
  mapped  the window is viewable (XGetWindowAttributes);
  drawn   the window's picture first matches the one it has once the program
          rested (97% of its pixels: the scroll bar still changes when the
          rest of the day has been read).
The display is polled from this process over Xlib (ctypes), with no process
started per poll. A poll reads 16 evenly spaced lines of the window
(XGetImage), about a millisecond, which bounds the resolution of "drawn"
(printed as the polling step).
"""

import ctypes
import ctypes.util
import os
import random
import sqlite3
import statistics
import subprocess
import sys
import time
import uuid

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(here, "..", "..", "tests", "e2e"), os.path.join(here, "..")]
import harness  # noqa: E402
from process_probe import settle  # noqa: E402

ITEMS = int(os.environ.get("ITEMS", 100_000))
WEEK = 7 * 86_400
TITLE = b"Wrenfold"
# Share of the window's pixels that must equal its rested picture.
DRAWN_SHARE = 0.97

binary = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(here, "../../build/release/src/app/wrenfold"))
starts = int(sys.argv[2]) if len(sys.argv) > 2 else 5

WORDS = ("the server returned an error while loading config user id request failed retry "
         "after timeout value return const auto https meeting notes invoice total build "
         "passed deploy branch main fix null pointer").split()
OTHER = ["“quoted”", "it’s", "café", "naïve", "Zürich", "привет", "сервер", "東京", "会議", "👍"]


def text(rng):
    words = [rng.choice(OTHER if rng.randrange(12) == 0 else WORDS)
             for _ in range(3 + rng.randrange(40))]
    return " ".join(words)


def seed(db_path):
    """ITEMS items over the last week: the newest day (local midnight to now)
    holds a seventh of them, the six days before it the rest."""
    rng = random.Random(20261217)
    now = time.time()
    midnight = time.mktime(time.localtime(now)[:3] + (0, 0, 0, 0, 0, -1))
    oldest = now - WEEK + 3600
    today = ITEMS // 7
    times = [midnight + (now - 60 - midnight) * (i + 0.5) / today for i in range(today)]
    earlier = ITEMS - today
    times += [oldest + (midnight - oldest) * (i + 0.5) / earlier for i in range(earlier)]
    rows = [(str(uuid.UUID(int=rng.getrandbits(128), version=4)).upper(), text(rng), t,
             1 if i % 20 == 0 else 0) for i, t in enumerate(times)]
    with sqlite3.connect(db_path) as db:
        db.executemany("INSERT INTO clipboard_items (id, content, created_at, is_sensitive) "
                       "VALUES (?, ?, ?, ?)", rows)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Display:
    """The private display as this process sees it over Xlib."""

    IS_VIEWABLE = 2
    Z_PIXMAP = 2

    def __init__(self, name):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XClientMessageEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window unmapped between two requests answers BadMatch or BadWindow;
        # Xlib's default handler would end this process for it.
        self._ignore = ErrorHandler(lambda display, error: 0)
        x.XSetErrorHandler(self._ignore)
        self.x = x
        self.dpy = x.XOpenDisplay(name.encode())
        harness.check(self.dpy, f"cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.dpy)
        self._atoms, self._names = {}, {}

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def _property(self, window, name):
        """A window property's raw bytes and item count, or (None, 0)."""
        kind, size, value = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_void_p()
        count, left = ctypes.c_ulong(), ctypes.c_ulong()
        if self.x.XGetWindowProperty(self.dpy, window, self._atom(name), 0, 4096, 0, 0,
                                     ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                     ctypes.byref(left), ctypes.byref(value)) != 0 or not value:
            return None, 0
        # Xlib hands 32-bit items as longs.
        width = {8: 1, 16: 2, 32: ctypes.sizeof(ctypes.c_long)}[size.value]
        data = ctypes.string_at(value, count.value * width)
        self.x.XFree(value)
        return data, count.value

    def _atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.x.XInternAtom(self.dpy, name, 0)
        return self._atoms[name]

    def find_viewable(self, title):
        """The viewable window named title among those the window manager
        manages (_NET_CLIENT_LIST; Qt keeps an unmapped window of the same name
        that is not among them)."""
        data, count = self._property(self.root, b"_NET_CLIENT_LIST")
        for window in (ctypes.c_ulong * count).from_buffer_copy(data) if data else ():
            if window not in self._names:
                # Qt gives WM_NAME as UTF-8, which XFetchName does not read.
                self._names[window] = self._property(window, b"_NET_WM_NAME")[0]
            if self._names[window] == title and self.viewable(window):
                return window
        return None

    def _attributes(self, window):
        attributes = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return None
        return attributes

    def viewable(self, window):
        attributes = self._attributes(window)
        return attributes is not None and attributes.map_state == self.IS_VIEWABLE

    def pixels(self, window, lines=16):
        """Evenly spaced lines of the window's picture as bytes, or None while it
        is not viewable: a few lines tell a drawn window from an undrawn one and
        read far faster than the whole picture."""
        attributes = self._attributes(window)
        if attributes is None or attributes.map_state != self.IS_VIEWABLE:
            return None
        picture = []
        for line in range(lines):
            y = attributes.height * (2 * line + 1) // (2 * lines)
            image = self.x.XGetImage(self.dpy, window, 0, y, attributes.width, 1, 0xFFFFFFFF,
                                     self.Z_PIXMAP)
            if not image:
                return None
            picture.append(ctypes.string_at(image.contents.data, image.contents.bytes_per_line))
            self.x.XDestroyImage(image)
        return b"".join(picture)

    def request_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW."""
        event = XClientMessageEvent()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = self._atom(b"WM_PROTOCOLS")
        event.format = 32
        event.l[0] = self._atom(b"WM_DELETE_WINDOW")
        event.l[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)


def same_share(a, b):
    """The share of 32-bit pixels equal in two pictures of the same size."""
    if a is None or b is None or len(a) != len(b):
        return 0.0
    a32, b32 = memoryview(a).cast("I"), memoryview(b).cast("I")
    return sum(1 for x, y in zip(a32, b32) if x == y) / len(a32)


def show_once(s, display, window):
    """Runs `wrenfold --show`; answers the window, the command's start, when (s
    after it) the command exited and the window was mapped, the pictures seen
    with their times, and the polling steps."""
    started = time.monotonic()
    command = subprocess.Popen([binary, "--show"], env=s.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = exited = None
    frames, steps = [], []
    last = None
    quiet_since = None
    while True:
        now = time.monotonic()
        harness.check(now - started < 10, "the window was never shown")
        if exited is None and command.poll() is not None:
            exited = now
        if mapped is None:
            if window is None:
                window = display.find_viewable(TITLE)
            if window is not None and display.viewable(window):
                mapped = time.monotonic()
        if mapped is not None:
            picture = display.pixels(window)
            seen = time.monotonic()
            steps.append(seen - now)
            if picture is not None and picture != last:
                frames.append((seen, picture))
                last = picture
                quiet_since = seen
            # The rest of the day comes in well under a second after the first
            # drawing; a picture unchanged for a second is the rested one, and
            # a blinking text cursor ends the polling after three seconds.
            if quiet_since is not None and (seen - quiet_since > 1.0 or seen - mapped > 3.0):
                break
        time.sleep(0.001)
    harness.check(command.wait(timeout=5) == 0, "wrenfold --show failed")
    times = {"exited": (exited or time.monotonic()) - started, "mapped": mapped - started}
    return window, started, times, frames, steps


def timed(s, app, display, window):
    """Shows the window once; answers it, its times in ms and the median polling step."""
    window, started, times, frames, steps = show_once(s, display, window)
    settle(app.pid)
    rested = display.pixels(window)
    drawn = next((seen for seen, picture in frames
                  if same_share(picture, rested) >= DRAWN_SHARE), None)
    harness.check(drawn is not None, "no picture of the window matched its rested one")
    times["drawn"] = drawn - started
    return window, {name: value * 1000 for name, value in times.items()}, statistics.median(steps)


def hide(s, app, display, window):
    display.request_close(window)
    s.wait_until(lambda: not display.viewable(window), timeout=5, interval=0.01,
                 message="the window never closed")
    settle(app.pid)


def summary(name, values):
    return (f"{name}: min {min(values):.1f}, median {statistics.median(values):.1f}, "
            f"max {max(values):.1f} ms over {len(values)}")


with harness.Session(binary) as s:
    s.write_settings({"retentionPeriod": 7})
    s.start_app().terminate()
    seed(s.db_path)
    display = Display(s.display)
    load_before = os.getloadavg()
    first, later, polls = [], [], []
    try:
        for start in range(starts):
            app = s.start_app()
            settle(app.pid)
            if start == 0:
                stored = s.sql("SELECT count(*) AS n FROM clipboard_items")[0]["n"]
                harness.check(stored == ITEMS, f"{stored} items stored after the start")
            window, times, step = timed(s, app, display, None)
            first.append(times)
            polls.append(step)
            for _ in range(2):
                hide(s, app, display, window)
                window, times, step = timed(s, app, display, window)
                later.append(times)
                polls.append(step)
            harness.check(app.alive(), "wrenfold ended during the measurement")
            app.terminate()
    finally:
        display.close()
    load_after = os.getloadavg()
    print(f"binary: {binary}")
    print(f"history: {ITEMS} items over the last 7 days on \"1 Week\" retention, "
          f"{ITEMS // 7} of them today")
    print(f"load average (1, 5, 15 min) before: {' '.join(f'{v:.2f}' for v in load_before)}, "
          f"after: {' '.join(f'{v:.2f}' for v in load_after)}; "
          f"polling step (one read of the window's lines): "
          f"median {statistics.median(polls) * 1000:.1f} ms")
    for name, showings, aim in (("first showing", first, 80), ("later showings", later, 30)):
        print(summary(f"{name}, command's own run (spawn to exit)",
                      [t["exited"] for t in showings]))
        print(summary(f"{name}, command to mapped", [t["mapped"] for t in showings]))
        print(summary(f"{name}, mapped to drawn", [t["drawn"] - t["mapped"] for t in showings]))
        print(summary(f"{name}, command to drawn", [t["drawn"] for t in showings])
              + f" (aim < {aim} ms)")
