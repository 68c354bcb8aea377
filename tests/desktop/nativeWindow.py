"""Checks the real quenvar running natively on Wayland, where X11 tools see nothing: through the
accessibility bus, the window appears, a press of "To unicode" converts the page and the message
appears, and the quit picture ends the program. Qt's notes about X11, which it tried first and gave
up, are not shown as a failure; a person who chose X11 gets X11 or nothing.

Usage: nativeWindow.py path/to/quenvar. The Wayland session, its D-Bus and the accessibility bus
must be running; the program inherits QT_LINUX_ACCESSIBILITY_ALWAYS_ON from the environment.
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
from accessibility import (application_of, check, describe, failures, named, passes, press,
                           status_once_ended, wait_for, windows)


def main():
    quenvar = sys.argv[1]
    chosen = subprocess.run([quenvar], env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                            capture_output=True, text=True, check=False)
    check("a person's choice of X11 is kept, though only Wayland is there",
          chosen.returncode == 1 and "no display could be reached" in chosen.stderr)
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.htm")
        with open(page, "wb") as file:
            file.write(b"caf\xe9\n")
        said = os.path.join(folder, "said")
        with open(said, "wb") as errors:
            program = subprocess.Popen([quenvar, page], stderr=errors)
        try:
            run_checks(program, page)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
        with open(said, encoding="utf-8", errors="replace") as errors:
            lines = errors.read().splitlines()
        for line in lines:
            print(f"quenvar said: {line}")
        check("nothing was said about X11, which was tried first",
              not any("xcb" in line or "connect to display" in line for line in lines))
    print(f"desktop, mutter without X11: {len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


def run_checks(program, page):
    application = wait_for(lambda: application_of(program.pid))
    frame = application and wait_for(lambda: [f for f in windows(application, pyatspi.ROLE_FRAME)
                                              if f.name == "page.htm"])
    check("the window appears, titled by the page", frame)
    if not frame:
        return
    frame = frame[0]
    print(describe(application))

    press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "To unicode"))
    box = wait_for(lambda: [w for w in application if w.name == "Quenvar" and w != frame])
    check("a press of To unicode shows the message", box)
    if not box:
        return
    print(describe(box[0]))
    with open(page, "rb") as file:
        check("the page is converted", file.read() == b"caf&eacute;\n\r\n")
    press(wait_for(lambda: named(box[0], pyatspi.ROLE_PUSH_BUTTON, "OK")))
    check("OK closes the message",
          wait_for(lambda: not [w for w in application if w.name == "Quenvar" and w != frame]))

    press(named(frame, pyatspi.ROLE_PUSH_BUTTON, "Quit"))
    check("the quit picture ends the program normally", status_once_ended(program) == 0)


if __name__ == "__main__":
    sys.exit(main())
