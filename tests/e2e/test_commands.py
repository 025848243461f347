# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the command line and of the shortcut through the desktop portal."""

import os
import select
import subprocess
import time

import harness
from harness import check

POPUP = "^Clipboard History$"
MAIN = "^Wrenfold$"
SETTINGS = "^Wrenfold Settings$"
PORTAL_LINE = "`wrenfold --popup`"
# A text console: ssh, a systemd unit, a logout hook.
NO_DISPLAY = {"DISPLAY": "", "WAYLAND_DISPLAY": "", "QT_QPA_PLATFORM": "xcb"}
NO_DISPLAY_LINE = ("Wrenfold is not running and cannot start without a display "
                   "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n")


def wrenfold(s, *arguments, extra_env=None):
    return s.run([s.wrenfold, *arguments], timeout=20, extra_env=extra_env)


def popup_shown(s):
    return bool(s.find_windows(POPUP))


def test_popup_option_toggles_the_popup_of_the_running_program(s):
    s.start_app()
    for shown in (True, False, True):
        result = wrenfold(s, "--popup")
        check(result.returncode == 0, f"--popup exits 0: {result.returncode} {result.stderr}")
        s.wait_until(lambda: popup_shown(s) == shown, timeout=10,
                     message=f"the popup is {'shown' if shown else 'closed'}")
    check(not s.find_windows(MAIN), "no main window")


def test_popup_option_starts_the_program_when_none_runs(s):
    app = s.start_app(arguments=["--popup"])
    s.wait_for_window(POPUP, timeout=5)
    s.copy_text("recorded after --popup")
    s.wait_until(lambda: s.stored_contents() == ["recorded after --popup"], timeout=10,
                 message="the started program records")
    check(app.alive(), "the started program keeps running")


def test_show_option_shows_the_main_window(s):
    s.start_app()
    check(wrenfold(s, "--show").returncode == 0, "--show exits 0")
    window = s.wait_for_window(MAIN, timeout=5)
    # Unlike a plain launch, --show shows the window even when another of
    # ours is on screen.
    s.wait_until(lambda: s.active_window() == window, timeout=5, message="the window is active")
    s.key("ctrl+w")
    s.wait_until(lambda: not s.find_windows(MAIN), timeout=10, message="Ctrl+W hides it")
    check(wrenfold(s, "--settings").returncode == 0, "--settings exits 0")
    s.wait_for_window(SETTINGS, timeout=5)
    check(wrenfold(s, "--show").returncode == 0, "--show exits 0")
    window = s.wait_for_window(MAIN, timeout=5)
    check(wrenfold(s, "--show").returncode == 0, "--show again exits 0")
    s.stays(lambda: s.find_windows(MAIN) == [window], 0.5, message="still the one main window")


def test_settings_option_opens_the_settings_window(s):
    s.start_app()
    check(wrenfold(s, "--settings").returncode == 0, "--settings exits 0")
    s.wait_for_window(SETTINGS, timeout=5)
    check(not s.find_windows(MAIN), "the main window stays hidden")


def test_show_and_settings_start_the_program_when_none_runs(s):
    app = s.start_app(arguments=["--settings"])
    s.wait_for_window(SETTINGS, timeout=5)
    check(not s.find_windows(MAIN), "only the settings window")
    check(wrenfold(s, "--quit").returncode == 0, "--quit exits 0")
    check(app.wait(timeout=10) == 0, "ended")
    s.start_app(arguments=["--show"])
    s.wait_for_window(MAIN, timeout=5)


def test_quit_option_ends_the_program_at_once_without_asking(s):
    app = s.start_app()
    s.copy_text("kept")
    s.wait_until(lambda: s.stored_contents() == ["kept"], timeout=10, message="recorded")
    check(wrenfold(s, "--show").returncode == 0, "--show exits 0")
    s.wait_for_window(MAIN, timeout=5)
    result = wrenfold(s, "--quit")
    check(result.returncode == 0, f"--quit exits 0: {result.returncode} {result.stderr}")
    # The command returns once the program has ended: no question was asked.
    check(app.wait(timeout=10) == 0, "the program ended with status 0")
    check(s.integrity_check() == "ok", "the database is sound")
    s.start_app()
    check(s.stored_contents() == ["kept"], "the next start is the running program")


def test_quit_option_without_a_running_program_says_so(s):
    result = wrenfold(s, "--quit")
    check(result.returncode == 1, f"exit status 1, not {result.returncode}")
    check(result.stderr == "Wrenfold is not running\n", f"the message: {result.stderr!r}")
    check(result.stdout == "", f"nothing on stdout: {result.stdout!r}")
    check(not os.path.exists(s.db_path), "no program was started")
    s.start_app()


def test_commands_reach_the_running_program_without_a_display(s):
    app = s.start_app()
    result = wrenfold(s, extra_env=NO_DISPLAY)
    check(result.returncode == 0, f"a plain second launch exits 0: {result.returncode} {result.stderr}")
    s.wait_for_window(MAIN, timeout=5)
    s.key("ctrl+w")
    s.wait_until(lambda: not s.find_windows(MAIN), timeout=10, message="Ctrl+W hides it")
    # A display that cannot be reached is never tried by a command that only
    # hands over.
    result = wrenfold(s, "--show", extra_env={"DISPLAY": ":987"})
    check(result.returncode == 0, f"--show exits 0: {result.returncode} {result.stderr}")
    s.wait_for_window(MAIN, timeout=5)
    result = wrenfold(s, "--settings", extra_env=NO_DISPLAY)
    check(result.returncode == 0, f"--settings exits 0: {result.returncode} {result.stderr}")
    s.wait_for_window(SETTINGS, timeout=5)
    result = wrenfold(s, "--quit", extra_env=NO_DISPLAY)
    check(result.returncode == 0, f"--quit exits 0: {result.returncode} {result.stderr}")
    check(result.stdout == "" and result.stderr == "", f"nothing printed: {result!r}")
    check(app.wait(timeout=10) == 0, "the program ended with status 0")


def test_without_a_display_nothing_starts_and_each_command_says_why(s):
    for arguments in (["--popup"], ["--show"], []):
        result = wrenfold(s, *arguments, extra_env=NO_DISPLAY)
        check(result.returncode == 1, f"{arguments}: exit status 1, not {result.returncode}")
        check(result.stderr == NO_DISPLAY_LINE, f"{arguments}: one line: {result.stderr!r}")
        check(result.stdout == "", f"{arguments}: nothing on stdout: {result.stdout!r}")
    result = wrenfold(s, "--quit", extra_env=NO_DISPLAY)
    check(result.returncode == 1 and result.stderr == "Wrenfold is not running\n",
          f"--quit: {result.returncode} {result.stderr!r}")
    check(not os.path.exists(s.db_path), "no program was started")
    # Nothing was left holding the single-instance lock.
    s.start_app()
    check(wrenfold(s, "--popup").returncode == 0, "--popup reaches the program started next")
    s.wait_until(lambda: popup_shown(s), timeout=10, message="the popup opens")


def test_unknown_option_or_stray_argument_prints_usage_and_reaches_nothing(s):
    cases = [(["--bogus"], "unknown option '--bogus'"),
             (["stray"], "unexpected argument 'stray'"),
             (["--quit", "now"], "unexpected argument 'now'"),
             (["--popup", "--show"], "unexpected argument '--show'")]
    for arguments, error in cases:
        result = wrenfold(s, *arguments)
        check(result.returncode == 2, f"{arguments}: exit status 2, not {result.returncode}")
        check(result.stderr.startswith(f"wrenfold: {error}\nUsage: wrenfold [OPTION]\n"),
              f"{arguments}: the error and the usage on stderr: {result.stderr!r}")
        check(result.stdout == "", f"{arguments}: nothing on stdout")
    check(not os.path.exists(s.db_path), "no program was started")

    app = s.start_app()
    for arguments, _ in cases:
        check(wrenfold(s, *arguments).returncode == 2, f"{arguments}: exit status 2")
    s.stays(lambda: not s.find_windows(MAIN) and not popup_shown(s), 1.0,
            message="the running program was sent nothing")
    check(app.alive(), "the running program goes on")


def test_help_and_version_need_no_display_and_start_nothing(s):
    no_display = {"DISPLAY": "", "QT_QPA_PLATFORM": "xcb"}
    help_result = wrenfold(s, "--help", extra_env=no_display)
    check(help_result.returncode == 0, f"--help exits 0: {help_result.stderr}")
    check(help_result.stdout.startswith("Usage: wrenfold [OPTION]\n"), help_result.stdout)
    for option in ("--popup", "--show", "--settings", "--quit", "--help", "--version"):
        check(option in help_result.stdout, f"--help lists {option}")
    version = wrenfold(s, "--version", extra_env=no_display)
    check(version.returncode == 0 and version.stdout == "Wrenfold 1.0 (1)\n",
          f"--version: {version.returncode} {version.stdout!r} {version.stderr!r}")
    check(help_result.stderr == "" and version.stderr == "", "nothing on stderr")
    check(not os.path.exists(s.db_path), "no program was started")


# -- the shortcut through the desktop portal ----------------------------------


def start_portal(s, bus, *arguments):
    portal = s.start_process([os.path.join(s.tools, "fake_portal"), *arguments],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             extra_env={"DBUS_SESSION_BUS_ADDRESS": bus})
    portal_says(portal, "ready")
    return portal


def portal_says(portal, expected, timeout=5):
    """Waits for a line of the fake portal's log, never longer than `timeout`."""
    deadline = time.monotonic() + timeout
    lines = getattr(portal, "log_lines", [])
    portal.log_lines = lines
    pending = getattr(portal, "log_pending", b"")
    while expected not in lines:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([portal.stdout], [], [], left)[0]:
            raise harness.HarnessError(f"the portal never logged {expected!r}: {lines}")
        chunk = os.read(portal.stdout.fileno(), 4096)
        if not chunk:
            raise harness.HarnessError(f"the portal ended before logging {expected!r}: {lines}")
        *complete, pending = (pending + chunk).split(b"\n")
        lines += [line.decode() for line in complete]
        portal.log_pending = pending


BIND_LINE = "BindShortcuts session-ok show-popup|Show clipboard history|ALT+SHIFT+v"


def test_wayland_session_binds_the_shortcut_through_the_portal(s):
    bus = s.start_session_bus()
    portal = start_portal(s, bus)
    app = s.start_app(extra_env={"DBUS_SESSION_BUS_ADDRESS": bus, "WAYLAND_DISPLAY": "wayland-9"})
    portal_says(portal, BIND_LINE)
    check(portal.log_lines[1:3] == ["Register io.github.wrenfold.Wrenfold", "CreateSession"],
          f"registered with the application id before the session: {portal.log_lines}")
    for shown in (True, False):
        portal.stdin.write(b"activate show-popup\n")
        portal.stdin.flush()
        s.wait_until(lambda: popup_shown(s) == shown, timeout=10,
                     message=f"Activated {'opens' if shown else 'closes'} the popup")
    portal.stdin.write(b"activate something-else\n")
    portal.stdin.flush()
    s.stays(lambda: not popup_shown(s), 1.0, message="another shortcut id does nothing")
    check(PORTAL_LINE not in app.stdout(), f"no failure line: {app.stdout()!r}")


def test_failed_x11_grab_asks_the_portal(s):
    holder = s.start_process([os.path.join(s.tools, "x11_keys"), "hold-alt-shift-v"],
                             stdout=subprocess.PIPE)
    check(holder.stdout.readline().strip() == b"ready", "another client holds Alt+Shift+V")
    bus = s.start_session_bus()
    portal = start_portal(s, bus)
    s.start_app(extra_env={"DBUS_SESSION_BUS_ADDRESS": bus})
    portal_says(portal, BIND_LINE)
    portal.stdin.write(b"activate show-popup\n")
    portal.stdin.flush()
    s.wait_for_window(POPUP, timeout=10)


def test_x11_grab_that_works_leaves_the_portal_alone(s):
    bus = s.start_session_bus()
    portal = start_portal(s, bus)
    app = s.start_app(extra_env={"DBUS_SESSION_BUS_ADDRESS": bus})
    s.stays(lambda: app.alive(), 1.0, message="the program runs")
    portal.stdin.close()  # the portal ends with its input
    check(portal.wait(timeout=5) == 0, "the fake portal ended")
    check(portal.stdout.read() == b"" and portal.log_lines == ["ready"],
          f"the portal was not asked: {portal.log_lines}")
    check(app.stdout() == "", f"nothing printed: {app.stdout()!r}")


def failure_line(app):
    lines = [line for line in app.stdout().splitlines() if PORTAL_LINE in line]
    return lines


def check_tray_opens_the_popup(s):
    tray = s.wait_for_window("^panel$")
    tx, ty, tw, th = s.window_geometry(tray)
    s.click(tx + tw // 2, ty + th // 2)
    s.wait_for_window(POPUP, timeout=10)


def test_refusing_portal_prints_one_line_naming_the_command(s):
    bus = s.start_session_bus()
    portal = start_portal(s, bus, "--refuse")
    app = s.start_app(extra_env={"DBUS_SESSION_BUS_ADDRESS": bus, "WAYLAND_DISPLAY": "wayland-9"})
    portal_says(portal, BIND_LINE)
    s.wait_until(lambda: failure_line(app), timeout=10, message="the failure line")
    check(failure_line(app) == [
        "The desktop portal gives no global shortcut (the portal refused): bind the command "
        "`wrenfold --popup` to Alt+Shift+V in the desktop's keyboard settings"],
        f"one line: {app.stdout()!r}")
    check_tray_opens_the_popup(s)


def test_missing_portal_prints_one_line_naming_the_command(s):
    bus = s.start_session_bus()
    app = s.start_app(extra_env={"DBUS_SESSION_BUS_ADDRESS": bus, "WAYLAND_DISPLAY": "wayland-9"})
    s.wait_until(lambda: failure_line(app), timeout=5, message="the failure line")
    s.stays(lambda: len(failure_line(app)) == 1, 0.5, message="one line")
    check(failure_line(app)[0].startswith(
        "The desktop portal gives no global shortcut (no portal on the session bus): "),
          f"says so: {app.stdout()!r}")
    check_tray_opens_the_popup(s)


if __name__ == "__main__":
    harness.main(globals())
