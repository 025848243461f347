# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end harness: drives the real `wrenfold` binary on a private X display.

Standard library only. Every process it starts is stopped by process id when
the session ends, also when a check fails, and dies with the harness if the
harness itself is killed (PR_SET_PDEATHSIG).

A test file is a module of functions named test_*, each taking a Session; the
file ends with `harness.main(globals())`. CTest runs one function per test:

    python3 test_capture.py --wrenfold PATH --tools DIR test_blank_copy_is_ignored

Writing a test:

    def test_copy_is_stored(s: Session):
        app = s.start_app()                       # waits until the store has opened
        s.copy_text("  hello\\n")
        s.wait_until(lambda: s.stored_contents() == ["hello"], timeout=2,
                     message="trimmed copy stored")

Session (one per test function; `with Session(...) as s:` when used directly):
    Environment
        s.display, s.env             DISPLAY ":N"; the environment every child gets
                                     (private HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
                                     XDG_RUNTIME_DIR (0700), XDG_CACHE_HOME; QT_QPA_PLATFORM=xcb;
                                     no D-Bus session, so the tray is the XEmbed one)
        s.root                       the temporary folder holding all of it
        s.home, s.config_home, s.data_home, s.runtime_dir, s.cache_home
        s.support_folder             data_home/WrenfoldPro
        s.db_path                    data_home/WrenfoldPro/clipboard.db
        s.legacy_path                data_home/ClipboardHistory/clipboard-history.json
        s.settings_path              config_home/Wrenfold/Wrenfold.conf
        s.write_settings({key: value})   writes the INI settings file before a start
    The application
        s.start_app(wait_ready=True, extra_env=None, arguments=()) -> App
                                     starts `wrenfold` (with its arguments); stdout and
                                     stderr go to files.
                                     wait_ready waits for the database file (the store
                                     is then built, so later copies are recorded)
        s.start_process(argv, ...) -> Popen   any other program in the session
        s.run(argv, ...) -> CompletedProcess  runs a command to completion in the session
        s.start_session_bus() -> str          a private D-Bus session bus (dbus-daemon);
                                     its address, for DBUS_SESSION_BUS_ADDRESS
    App
        app.pid, app.alive(), app.wait(timeout) -> exit status
        app.stdout(), app.stderr()   everything printed so far
        app.wait_for_output(text, timeout)    until stdout contains text
        app.terminate(sig=SIGTERM, timeout=5) -> exit status
    Clipboard (as another application)
        s.copy_text(text)            xclip -selection clipboard; waits until xclip owns it
        s.copy_image(png_bytes=None) xclip -t image/png (a small generated PNG by default)
        s.copy_with_formats(text, {format: value})  the clipboard_offer tool: text plus
                                     extra formats, e.g. x-kde-passwordManagerHint=secret
        s.clipboard_text() -> str | None          xclip -o (None when nothing is offered)
        Older clipboard owners are stopped after every copy and at the end.
    Database
        s.sql(query, *params) -> list[dict]       sqlite3 -json on s.db_path; params are
                                     bound (sqlite3 .parameter), never spliced
        s.stored_contents() -> list[str]          contents, newest first
        s.integrity_check() -> str               "ok" when the file is sound
    Keyboard, windows, screen
        s.key("alt+shift+v")         xdotool key --clearmodifiers
        s.type_text("abc")           xdotool type
        s.find_windows(name_regex, visible=True) -> list[int]   xdotool search --name
        s.wait_for_window(name_regex, timeout=5) -> int
        s.window_geometry(wid) -> (x, y, width, height)
        s.window_property(wid, "_NET_WM_STATE") -> str   xprop output for one property
        s.active_window() -> int | None
        s.click(x, y, button=1)      xdotool mousemove + click
        s.screenshot(path)           import -window root
    Waiting
        s.wait_until(predicate, timeout=5, interval=0.1, message="") -> the true value;
                                     raises HarnessError with message on timeout
        s.stays(predicate, seconds)  asserts predicate holds for the whole time
    Checks
        check(condition, message)    raises HarnessError(message) when false
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib


class HarnessError(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise HarnessError(message)


def _die_with_parent():
    # Runs in the child before exec: a harness killed by CTest's timeout
    # takes the display, the window manager and the application with it.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def tiny_png(width=4, height=4, rgb=(200, 40, 40)):
    """A valid PNG made here, so no image file or library is needed."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


class App:
    """The running wrenfold process."""

    def __init__(self, process, stdout_path, stderr_path):
        self.process = process
        self.pid = process.pid
        self._stdout_path = stdout_path
        self._stderr_path = stderr_path

    def alive(self):
        return self.process.poll() is None

    def wait(self, timeout=5):
        return self.process.wait(timeout=timeout)

    def stdout(self):
        with open(self._stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self._stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_for_output(self, text, timeout=5):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.stdout():
                return
            time.sleep(0.05)
        raise HarnessError(f"stdout never contained {text!r}; it was:\n{self.stdout()}")

    def terminate(self, sig=signal.SIGTERM, timeout=10):
        if self.alive():
            # The program installs its handlers one signal after the other: one
            # sent before its own handler is in place would kill it outright.
            deadline = time.monotonic() + timeout
            while self.alive() and not _catches(self.pid, sig) and time.monotonic() < deadline:
                time.sleep(0.02)
            os.kill(self.pid, sig)
        return self.wait(timeout)


class Session:
    # The private display's screen; a subclass may want a larger one.
    screen = "1600x1000x24"

    def __init__(self, wrenfold=None, tools=None, keep=False):
        self.wrenfold = wrenfold
        self.tools = tools
        self.keep = keep
        self._processes = []      # everything started, stopped in reverse order
        self._clipboard_owners = []
        self.root = tempfile.mkdtemp(prefix="wrenfold-e2e-")
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.cache_home = os.path.join(self.home, ".cache")
        self.runtime_dir = os.path.join(self.root, "runtime")
        for folder in (self.config_home, self.data_home, self.cache_home, self.runtime_dir):
            os.makedirs(folder, exist_ok=True)
        os.chmod(self.runtime_dir, 0o700)
        self.support_folder = os.path.join(self.data_home, "WrenfoldPro")
        self.db_path = os.path.join(self.support_folder, "clipboard.db")
        self.legacy_path = os.path.join(self.data_home, "ClipboardHistory", "clipboard-history.json")
        self.settings_path = os.path.join(self.config_home, "Wrenfold", "Wrenfold.conf")
        self.display = None
        self.env = None

    # -- lifetime -----------------------------------------------------------

    def __enter__(self):
        try:
            self._start_display()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start_display(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        self._processes.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline and xvfb.poll() is None, "Xvfb did not start")
            chunk = os.read(read_end, 16)
            check(chunk, "Xvfb closed its display pipe")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = self._environment(DISPLAY=self.display, QT_QPA_PLATFORM="xcb")

        self.start_process(["openbox", "--sm-disable"])
        self.wait_until(lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout, timeout=10,
            message="openbox did not start")
        self.start_process(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                            "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true",
                            "--transparent", "false", "--expand", "true"])
        self.wait_until(lambda: self.find_windows("^panel$", visible=False), timeout=10,
                        message="trayer did not start")

    def _environment(self, **desktop):
        """The programs' environment: the session's own folders, the desktop's
        variables, and the time zone, sanitizer and plugin settings of this run."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            **desktop,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        for passed in ("TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "QT_DEBUG_PLUGINS"):
            if passed in os.environ:
                env[passed] = os.environ[passed]
        return env

    def close(self):
        for process in reversed(self._clipboard_owners + self._processes):
            _stop(process)
        self._clipboard_owners.clear()
        self._processes.clear()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    # -- processes ----------------------------------------------------------

    def _as_user(self, argv):
        """The command line that runs argv as the program's user (here: as we are)."""
        return list(argv)

    def start_process(self, argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                      stdin=subprocess.DEVNULL, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        process = subprocess.Popen(argv, env=env, stdout=stdout, stderr=stderr, stdin=stdin,
                                   preexec_fn=_die_with_parent)
        self._processes.append(process)
        return process

    def run(self, argv, timeout=10, input=None, check_status=False, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        result = subprocess.run(argv, env=env, capture_output=True, timeout=timeout,
                                input=input, text=not isinstance(input, bytes))
        if check_status:
            check(result.returncode == 0, f"{argv[0]} failed ({result.returncode}): {result.stderr}")
        return result

    def start_session_bus(self):
        bus = self.start_process(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        check(address, "dbus-daemon did not start")
        return address

    def start_app(self, wait_ready=True, extra_env=None, timeout=10, arguments=()):
        check(self.wrenfold, "no --wrenfold binary given")
        count = sum(1 for p in self._processes if getattr(p, "is_wrenfold", False))
        stdout_path = os.path.join(self.root, f"wrenfold-{count}.stdout")
        stderr_path = os.path.join(self.root, f"wrenfold-{count}.stderr")
        with open(stdout_path, "wb") as out, open(stderr_path, "wb") as err:
            process = self.start_process([self.wrenfold, *arguments], stdout=out, stderr=err,
                                         extra_env=extra_env)
        process.is_wrenfold = True
        app = App(process, stdout_path, stderr_path)
        if wait_ready:
            # The database may be left from an earlier start, so the signal
            # handlers (installed before it opens) are waited for as well: a
            # signal sent before them would end the program uncleanly.
            self.wait_until(lambda: (os.path.exists(self.db_path)
                                     and _catches(app.pid, signal.SIGTERM)) or not app.alive(),
                            timeout=timeout, message="wrenfold did not open its database")
            check(app.alive(), f"wrenfold exited at start ({app.process.returncode}):\n"
                               f"{app.stdout()}\n{app.stderr()}")
            self._wait_until_started(app, timeout, dict(self.env, **(extra_env or {})))
        return app

    def _wait_until_started(self, app, timeout, env):
        if env.get("QT_QPA_PLATFORM") != "xcb":
            # No tray icon to wait for: the store is built right after the
            # database opens.
            time.sleep(0.3)
            return
        # The start ends by putting the icon in the tray and grabbing
        # Alt+Shift+V, both before the event loop runs; the tray docks the icon
        # only once that loop answers, so from then on the program sees every
        # key and every clipboard change.
        panel = self.wait_until(lambda: (self.find_windows("^panel$", visible=False) or [None])[0],
                                timeout=timeout, message="trayer is gone")
        self.wait_until(lambda: '("wrenfold" ' in self.run(
                            ["xwininfo", "-tree", "-id", str(panel)]).stdout.lower()
                        or not app.alive(),
                        timeout=timeout, message="the tray never held the program's icon")

    # -- settings -----------------------------------------------------------

    def write_settings(self, values):
        os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
        with open(self.settings_path, "w", encoding="utf-8") as f:
            f.write("[General]\n")
            for key, value in values.items():
                if isinstance(value, bool):
                    value = "true" if value else "false"
                f.write(f"{key}={value}\n")

    # -- clipboard ----------------------------------------------------------

    def _take_clipboard(self, argv, data, expect_text):
        # -quiet keeps xclip in the foreground, so its process id is ours to stop.
        owner = subprocess.Popen(argv, env=self.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 preexec_fn=_die_with_parent)
        if data is not None:
            owner.stdin.write(data)
        owner.stdin.close()
        previous = self._clipboard_owners
        self._clipboard_owners = [owner]
        if expect_text is not None:
            self.wait_until(lambda: self.clipboard_text() == expect_text, timeout=5,
                            message=f"{argv[0]} did not take the clipboard")
        for old in previous:
            _stop(old)
        return owner

    def copy_text(self, text):
        self._take_clipboard(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                             text.encode("utf-8"), text)

    def copy_image(self, png_bytes=None):
        png = png_bytes if png_bytes is not None else tiny_png()
        owner = self._take_clipboard(
            ["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"], png, None)
        self.wait_until(lambda: "image/png" in self.run(
            ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"]).stdout, timeout=5,
            message="xclip did not offer the image")
        return owner

    def copy_with_formats(self, text, formats):
        check(self.tools, "no --tools folder given")
        argv = [os.path.join(self.tools, "clipboard_offer"), text]
        argv += [f"{name}={value}" for name, value in formats.items()]
        owner = subprocess.Popen(argv, env=self.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                 preexec_fn=_die_with_parent)
        if owner.stdout.readline().strip() != b"ready":
            owner.wait(timeout=10)
            raise HarnessError(f"clipboard_offer failed: {owner.stderr.read()}")
        previous = self._clipboard_owners
        self._clipboard_owners = [owner]
        for old in previous:
            _stop(old)
        return owner

    def clipboard_text(self):
        try:
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                    capture_output=True, timeout=2)
        except subprocess.TimeoutExpired:
            # A misbehaving owner that never answers may still hold the clipboard
            # for a moment after another program took it; callers poll again.
            return None
        if result.returncode != 0:
            return None
        return result.stdout.decode("utf-8", errors="replace")

    # -- database -----------------------------------------------------------

    def sql(self, query, *params):
        commands = []
        if params:
            commands.append(".parameter init")
            for index, value in enumerate(params, start=1):
                if isinstance(value, str):
                    literal = "'" + value.replace("'", "''") + "'"
                else:
                    literal = repr(value)
                commands.append(f".parameter set ?{index} {literal}")
        commands.append(query.rstrip().rstrip(";") + ";")
        result = subprocess.run(self._as_user(["sqlite3", "-json", self.db_path]),
                                input="\n".join(commands),
                                capture_output=True, text=True, timeout=10)
        check(result.returncode == 0 and not result.stderr.strip(),
              f"sqlite3 failed on {query!r}: {result.stderr}")
        return json.loads(result.stdout) if result.stdout.strip() else []

    def stored_contents(self):
        if not os.path.exists(self.db_path):
            return []
        rows = self.sql("SELECT content FROM clipboard_items ORDER BY created_at DESC")
        return [row["content"] for row in rows]

    def integrity_check(self):
        return self.sql("PRAGMA integrity_check")[0]["integrity_check"]

    # -- keyboard, windows, screen --------------------------------------------

    def key(self, *keys):
        self.run(["xdotool", "key", "--clearmodifiers", *keys], check_status=True)

    def type_text(self, text):
        self.run(["xdotool", "type", "--delay", "20", text], check_status=True)

    def find_windows(self, name_regex, visible=True):
        argv = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name_regex]
        return [int(line) for line in self.run(argv).stdout.split()]

    def wait_for_window(self, name_regex, timeout=5):
        return self.wait_until(lambda: (self.find_windows(name_regex) or [None])[0], timeout=timeout,
                               message=f"no visible window named {name_regex!r}")

    def window_geometry(self, wid):
        values = {}
        for line in self.run(["xdotool", "getwindowgeometry", "--shell", str(wid)]).stdout.split():
            name, _, value = line.partition("=")
            values[name] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def window_property(self, wid, name):
        return self.run(["xprop", "-id", str(wid), name]).stdout.strip()

    def active_window(self):
        result = self.run(["xdotool", "getactivewindow"])
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)],
                 check_status=True)

    def screenshot(self, path):
        self.run(["import", "-window", "root", path], timeout=30, check_status=True)

    # -- waiting --------------------------------------------------------------

    def wait_until(self, predicate, timeout=5, interval=0.1, message=""):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() >= deadline:
                raise HarnessError(f"timed out after {timeout} s: {message}")
            time.sleep(interval)

    def stays(self, predicate, seconds, interval=0.1, message=""):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(predicate(), f"stopped holding: {message}")
            time.sleep(interval)


def _catches(pid, sig):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (sig - 1)))
    except OSError:
        pass
    return False


def _stop(process, timeout=5):
    if process.poll() is None:
        try:
            process.terminate()
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for stream in (process.stdin, process.stdout, process.stderr):
        if stream is not None:
            stream.close()


def main(namespace, session_class=None):
    """Runs the named test functions of a test file, each in its own session
    (a Session, or the given subclass of it)."""
    session_class = session_class or Session
    parser = argparse.ArgumentParser()
    parser.add_argument("--wrenfold", help="path of the wrenfold binary")
    parser.add_argument("--tools", help="folder holding clipboard_offer and other test tools")
    parser.add_argument("--keep", action="store_true", help="keep the session folder")
    parser.add_argument("tests", nargs="*", help="test functions to run (default: all)")
    args = parser.parse_args()
    names = args.tests or sorted(n for n in namespace if n.startswith("test_"))

    # CTest stops a test that runs too long with SIGTERM; end the sessions cleanly.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    failed = 0
    for name in names:
        function = namespace.get(name)
        if function is None:
            print(f"FAIL {name}: no such test")
            failed += 1
            continue
        started = time.monotonic()
        try:
            # A test may ask for its own kind of session (see its decorator).
            chosen = getattr(function, "session_class", session_class)
            with chosen(args.wrenfold, args.tools, args.keep) as session:
                function(session)
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
        except Exception:
            failed += 1
            print(f"FAIL {name}")
            traceback.print_exc(file=sys.stdout)
        sys.stdout.flush()
    return sys.exit(1 if failed else 0)
