#pragma once

#include <signal.h>

#include <array>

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

// The terminating signal held and waiting for the process, or 0: for a program that looks
// between two pages whether it was asked to end, and leaves the signal waiting until it does.
int waitingSignal();

}  // namespace quenvar::onLinux
