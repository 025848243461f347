# SPDX-License-Identifier: GPL-3.0-or-later
"""Wayland end-to-end harness: the real `wrenfold` on a headless sway.

Builds on harness.py (same Session API for the application, settings, the
database and waiting). The compositor is Debian's sway with its headless
backend (WLR_BACKENDS=headless, WLR_LIBINPUT_NO_DEVICES=1, WLR_RENDERER=pixman,
no XWayland); Qt runs on its Wayland platform. wl-copy and wl-paste stand for
the other applications, and the wayland_offer tool offers several formats at
once or plays a source that never answers.

sway refuses to run as root, so under root every child (sway, the tools,
sqlite3 and the program) runs as an unprivileged user through setpriv, with
a private runtime folder that user owns; the binaries are copied into the
session folder, which that user can read (a CI clone may sit under a folder
only root can enter).

    WaylandSession (a harness.Session)
        s.wayland_display            the compositor's socket name
        s.copy_text(text, mime_type="text/plain;charset=utf-8")
                                     wl-copy --foreground; waits until wl-paste reads it
        s.offer([(format, value), ...], silent=False)
                                     wayland_offer; silent never sends its data
        s.clipboard_text() -> str | None          wl-paste (None when nothing is offered)
        s.run_tool(name, ...)        runs a tool of the --tools folder in the session
        s.screenshot(path=None) -> (width, height, RGB bytes)    grim, the whole layout
        s.click(x, y)                a left click through a virtual pointer (wayland_click)

    XWaylandDesktopSession (a WaylandSession), chosen by @desktop_with_xwayland:
        the compositor runs XWayland (`xwayland force`) and every child gets
        both DISPLAY and WAYLAND_DISPLAY and no Qt platform, as a desktop
        session starts programs
        s.x_display                  the X display sway exports to its programs
        s.show_native_window() -> Popen    a Qt window on Wayland, waited for until focused
        s.show_x11_window() -> Popen       the same window under XWayland
        s.focused_window() -> (shell, name) | None   the window with the focus (swaymsg):
                                     ("xdg_shell", app_id) or ("xwayland", class)
        s.copy_text_x11(text)        xclip under XWayland; waits until the Wayland clipboard
                                     gives it, so that ending the copy before it cannot
                                     leave the clipboard empty in between
        s.type_keys(*keys, modifier=None)
                                     wtype, after a pause for the compositor's keymap;
                                     the keys pressed while the modifier is held

A test file ends with `wayland_harness.main(globals())`.
"""

import json
import os
import shutil
import subprocess
import time

import harness
from harness import HarnessError, check

UNPRIVILEGED_ID = 65534
TOOLS = ("wayland_offer", "wayland_click", "tst_wayland_pasteboard", "paste_target")


class WaylandSession(harness.Session):
    def __init__(self, wrenfold=None, tools=None, keep=False):
        super().__init__(wrenfold, tools, keep)
        self.as_root = os.geteuid() == 0
        self.wayland_display = None

    def __enter__(self):
        try:
            self._prepare_user()
            self._start_compositor()
        except BaseException:
            self.close()
            raise
        return self

    # -- the unprivileged user ------------------------------------------------

    def _prepare_user(self):
        folder = os.path.join(self.root, "bin")
        os.makedirs(folder)
        if self.wrenfold:
            # The command becomes the program it finds in libexec beside its folder.
            program = os.path.join(os.path.dirname(self.wrenfold), "../libexec/wrenfold")
            programs = os.path.join(self.root, "libexec")
            os.makedirs(programs)
            self._install(program, programs)
            self.wrenfold = self._install(self.wrenfold, folder)
        if self.tools:
            for tool in TOOLS:
                path = os.path.join(self.tools, tool)
                if os.path.exists(path):
                    self._install(path, folder)
            self.tools = folder
        if self.as_root:
            os.chmod(self.root, 0o755)
            self._give_to_user(self.home)
            self._give_to_user(self.runtime_dir)

    @staticmethod
    def _install(path, folder):
        target = os.path.join(folder, os.path.basename(path))
        shutil.copy(path, target)
        os.chmod(target, 0o755)
        return target

    def _give_to_user(self, folder):
        if not self.as_root:
            return
        for parent, folders, files in os.walk(folder):
            os.chown(parent, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
            for name in folders + files:
                os.chown(os.path.join(parent, name), UNPRIVILEGED_ID, UNPRIVILEGED_ID)

    def _as_user(self, argv):
        if not self.as_root:
            return list(argv)
        return ["setpriv", f"--reuid={UNPRIVILEGED_ID}", f"--regid={UNPRIVILEGED_ID}",
                "--clear-groups", "--pdeathsig", "TERM"] + list(argv)

    # -- the compositor ---------------------------------------------------------

    def _start_compositor(self):
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(self._sway_config())
        self.env = self._environment(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                                     WLR_RENDERER="pixman")
        log = open(os.path.join(self.root, "sway.log"), "wb")
        sway = self.start_process(["sway", "-c", config], stdout=log, stderr=log)
        log.close()

        def socket_name():
            check(sway.poll() is None, f"sway exited ({sway.returncode}); see sway.log")
            names = [n for n in os.listdir(self.runtime_dir)
                     if n.startswith("wayland-") and not n.endswith(".lock")]
            return names[0] if names else None

        self.wayland_display = self.wait_until(socket_name, timeout=10,
                                               message="sway did not open its socket")
        self.env["WAYLAND_DISPLAY"] = self.wayland_display
        self.env["QT_QPA_PLATFORM"] = "wayland"
        self.wait_until(lambda: self.run(["wl-paste", "--list-types"]).returncode in (0, 1),
                        timeout=10, message="sway does not answer")

    def _sway_config(self):
        return "xwayland disable\n"

    # -- screen and pointer -----------------------------------------------------

    def screenshot(self, path=None):
        """The whole layout as (width, height, RGB bytes), taken with grim;
        also saved as PNG at path when one is given."""
        shot = os.path.join(self.home, "screenshot.ppm")
        self.run(["grim", "-t", "ppm", shot], timeout=30, check_status=True)
        with open(shot, "rb") as f:
            data = f.read()
        os.remove(shot)
        magic, width, height, maximum, pixels = data.split(maxsplit=4)
        check(magic == b"P6" and maximum == b"255", "grim wrote a binary 8-bit PPM")
        if path:
            self.run(["grim", os.path.join(self.home, "screenshot.png")], timeout=30,
                     check_status=True)
            shutil.move(os.path.join(self.home, "screenshot.png"), path)
        return int(width), int(height), pixels

    def click(self, x, y):
        """A left click at layout coordinates, through a virtual pointer."""
        width, height, _ = self.screenshot()
        self.run([os.path.join(self.tools, "wayland_click"), str(x), str(y), str(width),
                  str(height)], timeout=20, check_status=True)

    # -- processes --------------------------------------------------------------

    def start_process(self, argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                      stdin=subprocess.DEVNULL, extra_env=None):
        return super().start_process(self._as_user(argv), stdout, stderr, stdin, extra_env)

    def run(self, argv, timeout=10, input=None, check_status=False):
        return super().run(self._as_user(argv), timeout, input, check_status)

    def run_tool(self, name, timeout=60):
        return self.run([os.path.join(self.tools, name)], timeout=timeout)

    def start_app(self, wait_ready=True, extra_env=None, timeout=10):
        # Settings written by the test belong to the user who runs the program.
        self._give_to_user(self.home)
        return super().start_app(wait_ready, extra_env, timeout)

    def _wait_until_started(self, app, timeout, env):
        # No tray here tells when the start is over; the store is built right
        # after the database opens.
        time.sleep(0.3)

    # -- clipboard --------------------------------------------------------------

    def _own_clipboard(self, owner, expect_text):
        previous = self._clipboard_owners
        self._clipboard_owners = [owner]
        if expect_text is not None:
            self.wait_until(lambda: self.clipboard_text() == expect_text, timeout=5,
                            message="the clipboard was not taken")
        for old in previous:
            harness._stop(old)

    def copy_text(self, text, mime_type="text/plain;charset=utf-8"):
        owner = subprocess.Popen(self._as_user(["wl-copy", "--foreground", "--type", mime_type]),
                                 env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, preexec_fn=harness._die_with_parent)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        self._own_clipboard(owner, text)

    def offer(self, formats, silent=False):
        check(self.tools, "no --tools folder given")
        argv = [os.path.join(self.tools, "wayland_offer")] + (["--silent"] if silent else [])
        for name, value in formats:
            argv += [name, value]
        owner = subprocess.Popen(self._as_user(argv), env=self.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                 preexec_fn=harness._die_with_parent)
        if owner.stdout.readline().strip() != b"ready":
            owner.wait(timeout=10)
            raise HarnessError(f"wayland_offer failed: {owner.stderr.read()}")
        self._own_clipboard(owner, None)
        return owner

    def clipboard_text(self):
        result = subprocess.run(self._as_user(["wl-paste", "--no-newline"]), env=self.env,
                                capture_output=True, timeout=10)
        if result.returncode != 0:
            return None
        return result.stdout.decode("utf-8", errors="replace")


class XWaylandDesktopSession(WaylandSession):
    """sway with XWayland running, as KDE Plasma, GNOME, sway and Hyprland
    sessions have it, and programs started as such a session starts them."""

    def __init__(self, wrenfold=None, tools=None, keep=False):
        super().__init__(wrenfold, tools, keep)
        self.x_display = None

    def _sway_config(self):
        # sway exports DISPLAY to what it starts; this tells the harness.
        return ("xwayland force\n"
                "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/x-display.tmp\" && "
                "mv \"$XDG_RUNTIME_DIR/x-display.tmp\" \"$XDG_RUNTIME_DIR/x-display\"'\n")

    def _start_compositor(self):
        super()._start_compositor()
        path = os.path.join(self.runtime_dir, "x-display")

        def exported():
            if not os.path.exists(path):
                return None
            with open(path, encoding="utf-8") as f:
                return f.read().strip()

        self.x_display = self.wait_until(exported, timeout=10,
                                         message="sway exported no X display")
        del self.env["QT_QPA_PLATFORM"]
        self.env["DISPLAY"] = self.x_display
        self.wait_until(lambda: self.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"])
                        .returncode == 0, timeout=10, message="XWayland does not answer")

    def _swaymsg(self, *arguments):
        sockets = [n for n in os.listdir(self.runtime_dir) if n.startswith("sway-ipc.")]
        check(sockets, "sway has no IPC socket")
        return self.run(["swaymsg", "-s", os.path.join(self.runtime_dir, sockets[0]),
                         *arguments], check_status=True).stdout

    def focused_window(self):
        def focused(node):
            if node.get("focused"):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = focused(child)
                if found:
                    return found
            return None

        node = focused(json.loads(self._swaymsg("-t", "get_tree", "--raw")))
        if not node or node.get("type") not in ("con", "floating_con"):
            return None
        name = node.get("app_id") or (node.get("window_properties") or {}).get("class")
        return (node.get("shell"), name)

    def _show_window(self, platform, shell):
        check(self.tools, "no --tools folder given")
        window = self.start_process([os.path.join(self.tools, "paste_target"),
                                     os.path.join(self.home, f"typed-{shell}.txt")],
                                    extra_env={"QT_QPA_PLATFORM": platform})
        self.wait_until(lambda: self.focused_window() == (shell, "paste_target"), timeout=10,
                        message=f"the {shell} window did not take the focus")
        return window

    def show_native_window(self):
        return self._show_window("wayland", "xdg_shell")

    def show_x11_window(self):
        return self._show_window("xcb", "xwayland")

    def type_keys(self, *keys, modifier=None):
        """Presses and releases each key (an XKB key name) with wtype, while
        the modifier (shift, ctrl, alt...) is held when one is given. Its first
        key can come before the compositor has the new keyboard's keymap: a
        short pause first."""
        argv = ["wtype", "-s", "300"] + (["-M", modifier] if modifier else [])
        for key in keys:
            argv += ["-k", key]
        argv += ["-m", modifier] if modifier else []
        self.run(argv, timeout=10, check_status=True)

    def copy_text_x11(self, text):
        owner = subprocess.Popen(self._as_user(["xclip", "-quiet", "-selection", "clipboard",
                                                "-i"]),
                                 env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, preexec_fn=harness._die_with_parent)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        self._own_clipboard(owner, text)
        return owner


def desktop_with_xwayland(function):
    """Runs the test in an XWaylandDesktopSession."""
    function.session_class = XWaylandDesktopSession
    return function


def main(namespace):
    """Runs the named test functions, each in its own Wayland session."""
    harness.main(namespace, WaylandSession)
