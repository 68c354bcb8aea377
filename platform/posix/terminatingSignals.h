#pragma once

#include <signal.h>

#include <array>

namespace quenvar::posix {

// The signals by which a user or the system politely asks the program to end.
inline constexpr std::array<int, 3> terminatingSignals = {SIGHUP, SIGINT, SIGTERM};

// Holds the terminating signals back while it lives; one that comes meanwhile is delivered after.
class TerminatingSignalsHeld {
  public:
    TerminatingSignalsHeld() {
        sigset_t terminating;
        ::sigemptyset(&terminating);
        for (const int signal : terminatingSignals) ::sigaddset(&terminating, signal);
        ::sigprocmask(SIG_BLOCK, &terminating, &previous_);
    }
    ~TerminatingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace quenvar::posix
