#include "command/convertCommand.h"

#include <chrono>

#include "command/arguments.h"
#include "command/commandTexts.h"
#include "command/pageRunner.h"
#include "command/pageWalk.h"
#include "command/runReport.h"
#include "conversion/fileJob.h"

namespace quenvar {
namespace {

// How many pages a thread converts together at most: enough to flush their new content in one
// go, few enough to keep the descriptors they hold open well below the system's limit.
constexpr std::size_t batchSize = 32;

constexpr std::chrono::milliseconds tickEvery{100};

enum ExitStatus { allDone = 0, pagesToChange = 1, failed = 2, bySignal = 128 };

// Writes the new content of each page of the batch, then puts them all in place together; no page
// is started once a stop is requested, but those written are finished.
std::vector<std::optional<PageOutcome>> convertBatch(const PageRequest& request,
                                                     const std::vector<PageToConvert>& pages,
                                                     FileAccess& files, const StopRequest& stop) {
    std::vector<std::optional<PageOutcome>> outcomes(pages.size());
    std::vector<std::size_t> writtenAt;
    std::vector<std::unique_ptr<PageFile>> written;
    for (std::size_t i = 0; i < pages.size() && !stop.requested(); ++i) {
        WrittenPage page = writePage(request, pages[i].path, files, pages[i].expected);
        if (page.written) {
            writtenAt.push_back(i);
            written.push_back(std::move(page.written));
        } else {
            outcomes[i] = page.outcome;
        }
    }
    std::vector<PageOutcome> finished = finishPages(std::move(written), files);
    for (std::size_t i = 0; i < finished.size(); ++i) outcomes[writtenAt[i]] = finished[i];
    return outcomes;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& words, CommandSystem& system) {
    const ParsedCommandLine parsed = parseCommandLine(words, system.cores, system.version);
    if (!parsed.arguments) {
        (void)system.console.writeOut(parsed.output);
        (void)system.console.writeError(parsed.error);
        return parsed.status;
    }
    const Arguments& arguments = *parsed.arguments;
    const PageRequest request{arguments.mode,
                              arguments.check ? Rewriting::checkOnly : Rewriting::onlyChanges};
    const StopRequest& stop = system.stop;
    RunReport report(system.console, arguments.check, arguments.verbosity, stop);

    if (report.showsProgress()) {
        std::size_t total = 0;
        PageWalk(system.tree, PageNames(arguments.includes), stop)
            .walk(arguments.paths, [&](const FoundPage&) {
                ++total;
                return !stop.requested();
            });
        report.setTotal(total);
    }
    {
        PageRunner runner(
            arguments.jobs, batchSize,
            [&](const std::vector<PageToConvert>& pages) {
                return convertBatch(request, pages, system.files, stop);
            },
            [&](const std::string& path, const std::optional<PageOutcome>& outcome) {
                if (outcome) report.page(path, *outcome);
            },
            [&] { report.tick(); }, tickEvery);
        PageWalk(system.tree, PageNames(arguments.includes), stop)
            .walk(arguments.paths, [&](FoundPage found) {
                if (stop.requested()) return false;
                if (found.failure) {
                    runner.addOutcome(std::move(found.path),
                                      {false, PageFailure{Phase::reading, *found.failure}});
                } else {
                    runner.add({std::move(found.path), found.identity, std::move(found.held)});
                }
                return true;
            });
        runner.finish();
    }
    report.end();

    if (stop.signal() != 0) return bySignal + stop.signal();
    if (stop.requested() || report.counts().failed > 0) return failed;
    if (arguments.check && report.counts().changed > 0) return pagesToChange;
    return allDone;
}

}  // namespace quenvar
