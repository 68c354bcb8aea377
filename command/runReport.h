#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/arguments.h"
#include "command/commandTexts.h"
#include "command/stopRequest.h"
#include "conversion/fileJob.h"
#include "platform/console.h"

namespace quenvar {

// Tells a person or a script what a run does: a line on the standard error for each failure, a
// line on the standard output for each page changed where that was asked (--check, --verbose),
// a progress bar on a terminal while a run lasts, and a summary at the end. Output that cannot be
// written any more stops the run. Used from one thread.
class RunReport {
  public:
    // With `nulSeparated`, each page listed ends with a NUL, not a new line (--null). On a
    // terminal, names are shown escaped (shownOnTerminal).
    RunReport(Console& console, RunMode runMode, Verbosity verbosity, StopRequest& stop,
              bool nulSeparated = false);

    // Whether a progress bar may be drawn, so that the pages are worth counting first.
    bool showsProgress() const { return showsProgress_; }
    void setTotal(std::size_t pages) { total_ = pages; }

    void page(const std::string& path, const PageOutcome& outcome);
    // Draws the progress bar, once the run has lasted long enough, now and then.
    void tick();
    // Takes the bar away and writes the summary; where the run went to its end and found no page
    // in `paths`, says so instead.
    void end(const std::vector<std::string>& paths);

    const commandTexts::Counts& counts() const { return counts_; }
    // Whether the run went to its end without finding a page, nor a path that failed.
    bool foundNothing();

  private:
    using Clock = std::chrono::steady_clock;

    void writeOut(std::string_view text);
    void flushOut();
    void writeError(std::string_view text);
    void clearBar();

    Console& console_;
    const RunMode runMode_;
    const Verbosity verbosity_;
    StopRequest& stop_;
    const bool showsProgress_;
    const bool nulSeparated_;
    const bool outputIsTerminal_;
    const bool errorIsTerminal_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_{};
    std::size_t barWidth_ = 0;  // of the bar on screen; 0 when none is
    std::size_t total_ = 0;
    std::string pendingOut_;  // lines for the standard output not written yet
    commandTexts::Counts counts_;
};

}  // namespace quenvar
