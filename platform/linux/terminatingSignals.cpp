#include "platform/linux/terminatingSignals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "platform/linux/filesToRemove.h"

namespace quenvar::onLinux {
namespace {

sigset_t terminatingSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : terminatingSignals) ::sigaddset(&set, signal);
    return set;
}

// The signal that the watch took from the descriptor, which no longer waits for the process.
std::atomic<int> taken{0};
// How many pages are being finished or put back where they stand.
std::atomic<int> pagesToComplete{0};

// How long the program has to end by itself after a signal (its summary said, the pages under way
// whole), before the watch ends it: within the second a person waits for Ctrl+C to act, and as
// long as that allows for a slow machine.
constexpr std::chrono::milliseconds ownWayToEnd{900};
// How often the watch looks whether the pages being finished where they stand are whole.
constexpr std::chrono::milliseconds whileCompleting{20};

// The next signal held on `descriptor`, waiting as long as `timeout` (-1: for ever); 0 for none.
int takeSignal(int descriptor, int timeout) {
    pollfd watched{descriptor, POLLIN, 0};
    if (::poll(&watched, 1, timeout) <= 0) return 0;
    signalfd_siginfo waiting{};
    if (::read(descriptor, &waiting, sizeof waiting) != sizeof waiting) return 0;
    return static_cast<int>(waiting.ssi_signo);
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
    if (const int signal = taken.load(); signal != 0) return signal;
    sigset_t waiting;
    if (::sigpending(&waiting) != 0) return 0;
    for (const int signal : terminatingSignals) {
        if (::sigismember(&waiting, signal) == 1) return signal;
    }
    return 0;
}

void actOnWaitingSignal(int descriptor) {
    if (const int signal = taken.load(); signal != 0) endBy(signal);
    if (const int signal = takeSignal(descriptor, 0); signal != 0) endBy(signal);
}

void endSoonAfterSignal(int descriptor, std::string stillFinishing) {
    if (descriptor < 0) return;
    const auto watch = [descriptor, stillFinishing = std::move(stillFinishing)] {
        int signal = 0;
        while (signal == 0) signal = takeSignal(descriptor, -1);
        int expected = 0;
        taken.compare_exchange_strong(expected, signal);
        std::this_thread::sleep_for(ownWayToEnd);
        while (pagesToComplete.load() > 0) {
            if (takeSignal(descriptor, static_cast<int>(whileCompleting.count())) == 0) continue;
            // Said only where standard error takes it at once: the watch must not wait on it.
            pollfd error{STDERR_FILENO, POLLOUT, 0};
            if (::poll(&error, 1, 0) == 1 && (error.revents & POLLOUT) != 0) {
                (void)::write(STDERR_FILENO, stillFinishing.data(), stillFinishing.size());
            }
        }
        endBy(taken.load());
    };
    try {
        std::thread(watch).detach();
    } catch (const std::system_error&) {
        // No thread may start: the command still stops between two pages, as it looks there.
    } catch (const std::bad_alloc&) {
    }
}

PageToComplete::PageToComplete() { ++pagesToComplete; }

PageToComplete::~PageToComplete() { --pagesToComplete; }

}  // namespace quenvar::onLinux
