#include "platform/linux/terminatingSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/linux/filesToRemove.h"

namespace quenvar::onLinux {
namespace {

sigset_t terminatingSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : terminatingSignals) ::sigaddset(&set, signal);
    return set;
}

[[noreturn]] void endBy(int signal) {
    removeListedFiles();
    ::signal(signal, SIG_DFL);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached: the signal's own action ends the program.
    ::_exit(128 + signal);
}

extern "C" void removeListedFilesAndEnd(int signal) { endBy(signal); }

}  // namespace

int setUpSignals() {
    struct sigaction ending {};
    ending.sa_handler = removeListedFilesAndEnd;
    for (const int signal : terminatingSignals) ::sigaction(signal, &ending, nullptr);
    ::signal(SIGXFSZ, SIG_IGN);

    const sigset_t terminating = terminatingSet();
    ::pthread_sigmask(SIG_BLOCK, &terminating, nullptr);
    const int descriptor = ::signalfd(-1, &terminating, SFD_NONBLOCK | SFD_CLOEXEC);
    // Held with no way to take them, they would never end the program.
    if (descriptor < 0) ::pthread_sigmask(SIG_UNBLOCK, &terminating, nullptr);
    return descriptor;
}

int waitingSignal() {
    sigset_t waiting;
    if (::sigpending(&waiting) != 0) return 0;
    for (const int signal : terminatingSignals) {
        if (::sigismember(&waiting, signal) == 1) return signal;
    }
    return 0;
}

void actOnWaitingSignal(int descriptor) {
    signalfd_siginfo waiting{};
    if (::read(descriptor, &waiting, sizeof waiting) != sizeof waiting) return;
    endBy(static_cast<int>(waiting.ssi_signo));
}

}  // namespace quenvar::onLinux
