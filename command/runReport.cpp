#include "command/runReport.h"

#include "command/shownName.h"

namespace quenvar {
namespace {

// A bar for runs that last longer than this, redrawn at most this often.
constexpr std::chrono::seconds barAfter{1};
constexpr std::chrono::milliseconds barEvery{100};

// The lines for the standard output are written together, so that listing thousands of pages
// takes few calls; at the latest with the next tick.
constexpr std::size_t outputBatch = std::size_t{16} << 10;

}  // namespace

RunReport::RunReport(Console& console, RunMode runMode, Verbosity verbosity, StopRequest& stop,
                     bool nulSeparated)
    : console_(console),
      runMode_(runMode),
      verbosity_(verbosity),
      stop_(stop),
      showsProgress_(verbosity != Verbosity::quiet && console.errorIsTerminal()),
      nulSeparated_(nulSeparated),
      outputIsTerminal_(console.outputIsTerminal()),
      errorIsTerminal_(console.errorIsTerminal()) {}

void RunReport::page(const std::string& path, const PageOutcome& outcome) {
    if (outcome.notAPage) {
        ++counts_.binary;
        return;
    }
    if (outcome.failure) {
        ++counts_.failed;
        writeError(commandTexts::failureLine(outcome.failure->phase,
                                             errorIsTerminal_ ? shownOnTerminal(path) : path,
                                             outcome.failure->failure));
        return;
    }
    if (!outcome.changed) {
        ++counts_.unchanged;
        return;
    }
    ++counts_.changed;
    if (runMode_ != RunMode::check && verbosity_ != Verbosity::verbose) return;
    if (nulSeparated_) {
        writeOut(path);
        writeOut(std::string_view("", 1));
    } else {
        writeOut((outputIsTerminal_ ? shownOnTerminal(path) : path) + "\n");
    }
}

void RunReport::tick() {
    flushOut();
    if (!showsProgress_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < barAfter || now - lastDrawn_ < barEvery) return;
    lastDrawn_ = now;
    const std::size_t done = counts_.changed + counts_.unchanged + counts_.failed;
    // The walk counted the binary files among the pages, which they are not.
    const std::size_t total = total_ - std::min(total_, counts_.binary);
    const std::string bar = commandTexts::progress(done, std::max(total, done));
    // Drawn over the last one, from the start of the line; what is left of a longer one is
    // blanked.
    std::string line = "\r" + bar;
    if (bar.size() < barWidth_) line += std::string(barWidth_ - bar.size(), ' ');
    barWidth_ = bar.size();
    if (!console_.writeError(line)) stop_.requestForLostOutput();
}

void RunReport::end(const std::vector<std::string>& paths) {
    flushOut();
    clearBar();
    if (stop_.requested() && stop_.signal() == 0) {
        (void)console_.writeError(stop_.forLackOfMemory() ? commandTexts::lackOfMemory()
                                                          : commandTexts::outputLost());
    }
    // A check that found nothing to check must not pass as one that found nothing to change.
    if (foundNothing()) {
        (void)console_.writeError(commandTexts::noPagesFound(paths, counts_.binary));
        return;
    }
    if (verbosity_ == Verbosity::quiet) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    writeError(commandTexts::summary(counts_, runMode_, stop_.requested(), seconds));
}

bool RunReport::foundNothing() {
    return !stop_.requested() && counts_.changed + counts_.unchanged + counts_.failed == 0;
}

void RunReport::writeOut(std::string_view text) {
    pendingOut_ += text;
    if (pendingOut_.size() >= outputBatch) flushOut();
}

void RunReport::flushOut() {
    if (pendingOut_.empty()) return;
    clearBar();
    if (!console_.writeOut(pendingOut_)) stop_.requestForLostOutput();
    pendingOut_.clear();
}

void RunReport::writeError(std::string_view text) {
    // What was listed before comes before, where both go to one place.
    flushOut();
    clearBar();
    if (!console_.writeError(text)) stop_.requestForLostOutput();
}

void RunReport::clearBar() {
    if (barWidth_ == 0) return;
    (void)console_.writeError("\r" + std::string(barWidth_, ' ') + "\r");
    barWidth_ = 0;
}

}  // namespace quenvar
