#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace quenvar::onLinux {

// The signals by which a user or the system politely asks the program to end.
inline constexpr std::array<int, 3> terminatingSignals = {SIGHUP, SIGINT, SIGTERM};

// Sets up, for the whole process, how signals end the program. To be called first in main, before
// any thread is started: a thread takes its signal mask from the thread that starts it, so a mask
// set later in one thread holds nothing in the others (a toolkit's threads, the worker threads of
// a front-end).
// - The terminating signals are held in every thread, and wait until the program takes them from
//   the descriptor returned, which is readable while one waits: a page being rewritten is always
//   made whole first. -1 where the system offers no such descriptor; they are then not held.
// - Should one reach a thread that lets it through all the same, the files listed for removal are
//   removed before the program ends.
// - A write over the size a file may have here fails with its error instead of ending the
//   program.
int setUpSignals();

// Ends the program as the terminating signal waiting on `descriptor` asks, once the files listed
// for removal are removed; returns at once when none waits.
void actOnWaitingSignal(int descriptor);

// The terminating signal held and waiting for the process, or taken by the watch below, or 0:
// for a program that looks between two pages whether it was asked to end, and leaves the signal
// waiting until it does.
int waitingSignal();

// Watches, on a thread of its own, for a terminating signal held on `descriptor`: should the
// program not have ended by itself soon after one came (it may wait on output that nobody reads,
// on input that does not come, or on a library), the watch ends it by that signal, once no page
// is being finished or put back where it stands (PageToComplete). A further signal that comes
// meanwhile has `stillFinishing` written to standard error. For a program whose threads do
// nothing that must end whole but such a page.
void endSoonAfterSignal(int descriptor, std::string stillFinishing);

// While one lives, a page is being finished or put back where it stands: the watch lets it end
// whole, however long that takes (no longer than writing the page), before it ends the program.
class PageToComplete {
  public:
    PageToComplete();
    ~PageToComplete();
    PageToComplete(const PageToComplete&) = delete;
    PageToComplete& operator=(const PageToComplete&) = delete;
};

}  // namespace quenvar::onLinux
