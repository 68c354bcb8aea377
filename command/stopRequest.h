#pragma once

#include <atomic>
#include <functional>
#include <utility>

namespace quenvar {

// Asks a run to stop: no page is started after it, and those under way end whole. It comes from
// a signal (or its console equivalent on Windows), from output that can no longer be written, or
// from memory that runs out for the run itself. Safe to use from any thread.
class StopRequest {
  public:
    // `pendingSignal` says which signal the system holds for the program, or 0: a system that
    // holds signals back is asked each time the run wonders whether to go on.
    explicit StopRequest(std::function<int()> pendingSignal = {})
        : pendingSignal_(std::move(pendingSignal)) {}

    // The first request is the one that counts.
    void requestBySignal(int signal) {
        int none = 0;
        signal_.compare_exchange_strong(none, signal);
        requested_ = true;
    }
    void requestForLostOutput() { requested_ = true; }
    void requestForLackOfMemory() {
        lackOfMemory_ = true;
        requested_ = true;
    }

    // Whether a stop was requested; a signal the system holds counts from the first time it is
    // seen.
    bool requested() {
        if (!requested_ && pendingSignal_) {
            if (const int signal = pendingSignal_(); signal != 0) requestBySignal(signal);
        }
        return requested_;
    }
    // The signal that asked, or 0.
    int signal() const { return signal_; }
    // Whether memory ran out, where no signal asked.
    bool forLackOfMemory() const { return lackOfMemory_; }

  private:
    std::function<int()> pendingSignal_;
    std::atomic<bool> requested_{false};
    std::atomic<int> signal_{0};
    std::atomic<bool> lackOfMemory_{false};
};

}  // namespace quenvar
