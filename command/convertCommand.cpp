#include "command/convertCommand.h"

#include <chrono>
#include <mutex>
#include <new>
#include <shared_mutex>

#include "command/commandLine.h"
#include "command/commandTexts.h"
#include "command/foundPageAccess.h"
#include "command/pageFilter.h"
#include "command/pageRunner.h"
#include "command/pageWalk.h"
#include "command/restorePages.h"
#include "command/runReport.h"
#include "command/runShape.h"
#include "command/treeWaitingForOpenFiles.h"
#include "conversion/fileJob.h"

namespace quenvar {
namespace {

constexpr std::chrono::milliseconds tickEvery{100};

const Failure outOfMemory{FailureReason::outOfMemory};

PageOutcome failedIn(Phase phase, const Failure& failure) {
    return {false, PageFailure{phase, failure}};
}

// A binary file that the walk met in a folder is no page of the site: it is passed by, not failed.
// One named on the command line fails.
void passByBinary(PageOutcome& outcome) {
    if (outcome.failure && outcome.failure->failure.reason == FailureReason::binaryData) {
        outcome = {false, std::nullopt, true};
    }
}

// Both steps of one page, where memory running out fails it alone.
PageOutcome convertAlone(const PageRequest& request, const PageToConvert& page, FileAccess& files) {
    try {
        FoundPageAccess access(files, page);
        WrittenPage written = writePage(request, page.path, access, page.expected);
        if (!written.written) return written.outcome;
        return finishPage(std::move(written.written));
    } catch (const std::bad_alloc&) {
        return failedIn(Phase::writing, outOfMemory);
    }
}

// Writes the new content of each page of the batch, then puts them all in place together; no page
// is started once a stop is requested, but those written are finished. What it needs of memory
// beyond the pages' own is taken before the first page is started. The batch holds `turns` shared
// while its pages are open.
std::vector<std::optional<PageOutcome>> convertBatch(const PageRequest& request,
                                                     const std::vector<PageToConvert>& pages,
                                                     FileAccess& files, StopRequest& stop,
                                                     std::shared_mutex& turns) {
    std::vector<std::optional<PageOutcome>> outcomes(pages.size());
    std::vector<std::size_t> writtenAt;
    writtenAt.reserve(pages.size());
    {
        const std::shared_lock batch(turns);
        PageBatch written(pages.size());
        for (std::size_t i = 0; i < pages.size() && !stop.requested(); ++i) {
            FoundPageAccess access(files, pages[i]);
            WrittenPage page = writePage(request, pages[i].path, access, pages[i].expected);
            if (page.written) {
                writtenAt.push_back(i);
                written.add(std::move(page.written));
            } else {
                outcomes[i] = page.outcome;
            }
        }
        try {
            std::vector<PageOutcome> finished = finishPages(written);
            for (std::size_t i = 0; i < finished.size(); ++i) outcomes[writtenAt[i]] = finished[i];
        } catch (const std::bad_alloc&) {
            // The pages not yet in place are given up, and are as they were; one that took its
            // place before memory ran out is whole, but not known to be on disk.
            for (const std::size_t i : writtenAt)
                outcomes[i] = failedIn(Phase::writing, outOfMemory);
        }
    }
    // A page for which no more files could be open, or no more memory had, is as it was: it is
    // converted again once no batch holds a page, alone, since waiting freed what they held. One
    // retry serves both.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::optional<PageOutcome>& outcome = outcomes[i];
        if (!outcome || !outcome->failure ||
            (outcome->failure->failure.reason != FailureReason::tooManyOpenFiles &&
             outcome->failure->failure.reason != FailureReason::outOfMemory)) {
            continue;
        }
        if (stop.requested()) {
            outcomes[i].reset();
            continue;
        }
        const std::unique_lock alone(turns);
        outcomes[i] = convertAlone(request, pages[i], files);
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].expected && outcomes[i]) passByBinary(*outcomes[i]);
    }
    return outcomes;
}

// How many pages the paths stand for, for the progress bar: those found until a stop, or until
// memory runs out.
std::size_t countPages(const Arguments& arguments, const PageSelection& selection,
                       const IgnoreRules* ignores, const FileTree& tree, StopRequest& stop) {
    std::size_t total = 0;
    try {
        PageWalk(tree, selection, stop, ignores).walk(arguments.paths, [&](const FoundPage&) {
            ++total;
            return !stop.requested();
        });
    } catch (const std::bad_alloc&) {
        // A bar without the last pages counted still shows the run going on.
    }
    return total;
}

// Converts the pages the paths stand for, and reports each. Where memory runs out for the run
// itself (the walk, or a report), it stops as it does for a signal: no page is started after, and
// those under way end whole and are reported.
void convertAll(const Arguments& arguments, const PageSelection& selection,
                const IgnoreRules* ignores, const PageRequest& request, CommandSystem& system,
                RunReport& report) {
    StopRequest& stop = system.stop;
    const RunShape shape = shapeRun(arguments.jobs, system.openFiles);
    std::shared_mutex turns;
    const TreeWaitingForOpenFiles tree(system.tree, turns);
    try {
        PageRunner runner(
            shape.threads, shape.batchSize,
            [&](const std::vector<PageToConvert>& pages) {
                return convertBatch(request, pages, system.files, stop, turns);
            },
            [&](const std::string& path, const std::optional<PageOutcome>& outcome) {
                try {
                    if (outcome) report.page(path, *outcome);
                } catch (const std::bad_alloc&) {
                    stop.requestForLackOfMemory();
                }
            },
            [&] {
                try {
                    report.tick();
                } catch (const std::bad_alloc&) {
                    stop.requestForLackOfMemory();
                }
            },
            tickEvery);
        try {
            PageWalk(tree, selection, stop, ignores).walk(arguments.paths, [&](FoundPage found) {
                if (stop.requested()) return false;
                if (found.failure) {
                    runner.addOutcome(std::move(found.path),
                                      {false, PageFailure{Phase::reading, *found.failure}});
                } else {
                    runner.add({std::move(found.path), found.identity, std::move(found.held),
                                std::move(found.folder), std::move(found.name)});
                }
                return true;
            });
        } catch (const std::bad_alloc&) {
            stop.requestForLackOfMemory();
        }
        runner.finish();
    } catch (const std::bad_alloc&) {
        // No room for the runner: no page was started.
        stop.requestForLackOfMemory();
    }
}

ExitStatus runCommand(const std::vector<std::string>& words, CommandSystem& system) {
    const ParsedCommandLine parsed = parseCommandLine(words, system.cores, system.version);
    if (!parsed.arguments) {
        (void)system.console.writeOut(parsed.output);
        (void)system.console.writeError(parsed.error);
        return parsed.status;
    }
    if (parsed.arguments->runMode == RunMode::restore) {
        return restorePages(parsed.arguments->paths, system);
    }
    if (parsed.arguments->filters()) return filterPage(*parsed.arguments, system);
    Arguments arguments = *parsed.arguments;
    arguments.paths.clear();
    for (const std::string& path : parsed.arguments->paths) {
        for (std::string& expanded : system.input.expand(path)) {
            arguments.paths.push_back(std::move(expanded));
        }
    }
    const PageRequest request{
        arguments.mode,
        arguments.runMode == RunMode::check ? Rewriting::checkOnly : Rewriting::onlyChanges,
        {arguments.characters, arguments.numeric}};
    StopRequest& stop = system.stop;
    RunReport report(system.console, arguments.runMode, arguments.verbosity, stop,
                     arguments.nulSeparated);
    const PageSelection selection(arguments.includes, arguments.excludes);
    const IgnoreRules* ignores =
        arguments.ignoreFiles == IgnoreFiles::followed ? &system.ignores : nullptr;
    if (report.showsProgress()) {
        report.setTotal(countPages(arguments, selection, ignores, system.tree, stop));
    }
    convertAll(arguments, selection, ignores, request, system, report);
    report.end(arguments.paths);

    if (stop.signal() != 0) return stoppedBySignal(stop.signal());
    if (stop.requested() || report.counts().failed > 0 || report.foundNothing()) {
        return ExitStatus::failed;
    }
    if (arguments.runMode == RunMode::check && report.counts().changed > 0) {
        return ExitStatus::pagesToChange;
    }
    return ExitStatus::allDone;
}

}  // namespace

ExitStatus runConvertCommand(const std::vector<std::string>& words, CommandSystem& system) {
    try {
        return runCommand(words, system);
    } catch (const std::bad_alloc&) {
        // Before the first page was started, or once every page ended.
        try {
            (void)system.console.writeError(commandTexts::lackOfMemory());
        } catch (const std::bad_alloc&) {
            // Not even that could be said; the status says it failed.
        }
        return ExitStatus::failed;
    }
}

}  // namespace quenvar
