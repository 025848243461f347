"""End-to-end tests of reading the clipboard from owners that misbehave: the
program must stay responsive and record the next copy as usual."""

import os
import subprocess
import time

import harness
from harness import check
from test_menubar import open_popup, popup_closed


def take_clipboard(s, *arguments):
    """Starts the misbehaving owner; returns once the clipboard is its own."""
    check(s.tools, "no --tools folder given")
    owner = s.start_process([os.path.join(s.tools, "misbehaving_clipboard_owner"), *arguments],
                            stdout=subprocess.PIPE)
    check(owner.stdout.readline().strip() == b"ready", "the owner did not take the clipboard")
    return owner


def check_stays_responsive(s, *owner_arguments, reported=True):
    """With reported, the read must be given up by its time limit; otherwise the
    owner's exit is a clipboard change of its own that ends the read."""
    app = s.start_app()
    take_clipboard(s, *owner_arguments)
    # Past the next poll, while the owner still keeps the program's read waiting.
    time.sleep(1.0)
    open_popup(s)
    s.key("Escape")
    s.wait_until(lambda: popup_closed(s), timeout=2, message="the popup closes")
    if reported:
        s.wait_until(lambda: "did not answer in time" in app.stdout(), timeout=4,
                     message="the read is given up and reported")
        check(app.stdout().count("\n") == 1, f"one line: {app.stdout()!r}")
    else:
        time.sleep(2.5)

    s.copy_text("copied after the owner")
    s.wait_until(lambda: "copied after the owner" in s.stored_contents(), timeout=3,
                 message="the next copy is recorded")
    check(s.stored_contents() == ["copied after the owner"], f"stored: {s.stored_contents()}")
    check(app.alive(), "the program still runs")


def test_owner_that_never_answers_freezes_nothing(s):
    check_stays_responsive(s, "silent")


def test_owner_that_names_formats_only_freezes_nothing(s):
    check_stays_responsive(s, "targets-only")


def test_slow_owner_freezes_nothing(s):
    check_stays_responsive(s, "slow", "3", "answered late")


def test_owner_that_vanishes_mid_transfer_freezes_nothing(s):
    check_stays_responsive(s, "vanish", str(8 * 1024 * 1024), reported=False)


def test_next_copy_overtakes_a_read_that_hangs(s):
    app = s.start_app()
    take_clipboard(s, "silent")
    time.sleep(0.3)
    s.copy_text("copied while the read hangs")
    # Well before the hung read's own limit runs out.
    s.wait_until(lambda: s.stored_contents() == ["copied while the read hangs"], timeout=1.5,
                 message="the next copy is recorded at once")
    check("did not answer" not in app.stdout(), f"the abandoned read reports nothing: "
                                                f"{app.stdout()!r}")


def test_large_copy_is_recorded_whole(s):
    s.start_app()
    # Far over one X request: xclip sends it in pieces (the INCR protocol). xclip
    # serves one such transfer at a time, so the harness does not read it back.
    text = "".join(f"line {i:07d} of a large copy\n" for i in range(100_000)).strip()
    s._take_clipboard(["xclip", "-quiet", "-selection", "clipboard", "-i"], text.encode(), None)
    s.wait_until(lambda: s.sql("SELECT COUNT(*) AS n FROM clipboard_items")[0]["n"] == 1,
                 timeout=5, message="the large copy is recorded")
    stored = s.sql("SELECT length(content) AS n, substr(content, -30) AS tail "
                   "FROM clipboard_items")[0]
    check(stored["n"] == len(text), f"stored {stored['n']} of {len(text)} characters")
    check(text.endswith(stored["tail"]), "the end of the text arrived")


if __name__ == "__main__":
    harness.main(globals())
