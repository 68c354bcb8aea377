#pragma once

namespace quenvar {

// How a run of the command ends, as its exit status.
enum class ExitStatus : int {
    allDone = 0,        // every page was converted or needed nothing; or the help was shown
    pagesToChange = 1,  // --check found pages that would change
    failed = 2,         // a page failed, or the output could not be written
    wrongCommandLine = 2,
};

// Stopped by a signal: 128 and its number, as shells tell it.
constexpr ExitStatus stoppedBySignal(int signal) { return static_cast<ExitStatus>(128 + signal); }

}  // namespace quenvar
