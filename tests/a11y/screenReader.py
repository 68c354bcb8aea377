"""Checks the real quenvar through the accessibility bus, as a screen reader sees and uses it.

Usage: screenReader.py path/to/quenvar. The desktop session, its D-Bus and the accessibility bus
must be running; the program inherits QT_LINUX_ACCESSIBILITY_ALWAYS_ON from the environment.
"""

import os
import subprocess
import sys
import tempfile

import pyatspi

from accessibility import (actions, application_of, check, describe, failures, named, press,
                           status_once_ended, wait_for, windows)


def main():
    quenvar = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.htm")
        with open(page, "wb") as file:
            file.write(b"caf\xe9")
        program = subprocess.Popen([quenvar, page])
        try:
            run_checks(program)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    print(f"a11y: {len(failures)} failed")
    return 1 if failures else 0


def run_checks(program):
    application = wait_for(lambda: application_of(program.pid))
    check("quenvar shows up on the accessibility bus", application is not None)
    if application is None:
        return
    frame = wait_for(lambda: windows(application, pyatspi.ROLE_FRAME))
    check("the main window is a frame", frame is not None)
    if frame is None:
        print(describe(application), file=sys.stderr)
        return
    frame = frame[0]
    print(describe(application))

    check("the frame is named by the window's title", frame.name == "page.htm")
    seen = [(child.getRoleName(), child.name) for child in frame]
    check("the frame holds the two pictures, the two buttons and the label, and nothing else",
          sorted(seen) == sorted([
              ("push button", "Open"), ("push button", "Quit"),
              ("push button", "To unicode"), ("push button", "To accent"),
              ("label", "Accents to HTML entities and back")]))
    by_name = {child.name: child for child in frame}
    for name, description, key in [("Open", "Choose the page to convert", "Ctrl+O"),
                                    ("Quit", "Close Quenvar", "Ctrl+Q")]:
        picture = by_name.get(name)
        if picture is None:
            continue
        check(f"{name} says what it does", picture.description == description)
        check(f"{name} is pressed with {key}", actions(picture) == [("Press", key)])
        check(f"{name} never takes the focus",
              not picture.getState().contains(pyatspi.STATE_FOCUSABLE))
    check("To unicode is pressed with Alt+U", ("Press", "Alt+U") in actions(by_name["To unicode"]))

    # Open: the dialog appears; its Cancel button closes it and nothing changes.
    press(by_name["Open"])
    dialog = wait_for(lambda: [d for d in windows(application, pyatspi.ROLE_DIALOG)
                               if d.name == "Open"])
    check("pressing Open shows the open dialog", dialog is not None)
    if dialog is not None:
        press(wait_for(lambda: named(dialog[0], pyatspi.ROLE_PUSH_BUTTON, "Cancel")))
        check("Cancel closes the open dialog",
              wait_for(lambda: not windows(application, pyatspi.ROLE_DIALOG)))
        check("a cancelled dialog leaves the title as it was", frame.name == "page.htm")

    # Quit: the program ends.
    press(by_name["Quit"])
    check("pressing Quit ends the program normally", status_once_ended(program) == 0)


if __name__ == "__main__":
    sys.exit(main())
