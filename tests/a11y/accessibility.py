"""What the tests that read the real quenvar through the accessibility bus share: the checks they
count, and the means to find the program, its windows and their elements, and to press them."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
passes = []

# The longest a check waits for a state it expects: far longer than a busy machine takes, so that
# only a state that never comes fails it, and short enough that a test fails in minutes.
WAIT_LIMIT = 20


def check(description, condition):
    if condition:
        passes.append(description)
    else:
        failures.append(description)
        print("FAILED: " + description, file=sys.stderr)


def wait_for(find):
    """The first true value find() returns within the wait limit, or None."""
    deadline = time.monotonic() + WAIT_LIMIT
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    return None


def application_of(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def actions(accessible):
    """The actions of an element as (name, key binding) pairs."""
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def describe(accessible, depth=0):
    """A compact picture of the tree: role, name, description, actions, one element a line."""
    line = "  " * depth + f"{accessible.getRoleName()} {accessible.name!r}"
    if accessible.description:
        line += f" ({accessible.description})"
    for name, key in actions(accessible):
        line += f" [{name}{' ' + key if key else ''}]"
    if accessible.getState().contains(pyatspi.STATE_FOCUSABLE):
        line += " focusable"
    return "\n".join([line] + [describe(child, depth + 1) for child in accessible])


def windows(application, role):
    """The application's windows of the role given that are still there."""
    found = []
    for child in application:
        # A window that is closing can still be counted while it is already gone: it is then
        # None, or the bus no longer knows it by the time its role is asked.
        try:
            if child is not None and child.getRole() == role:
                found.append(child)
        except GLib.GError as error:
            if "No such object path" not in error.message:
                raise
    return found


def named(parent, role, name):
    """The first element under parent of the role and name given, or None."""
    return pyatspi.findDescendant(parent, lambda e: e.getRole() == role and e.name == name)


def status_once_ended(program):
    """The status of the program once it has ended, within the wait limit, or None."""
    try:
        return program.wait(timeout=WAIT_LIMIT)
    except subprocess.TimeoutExpired:
        return None
