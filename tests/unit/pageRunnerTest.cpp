#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "command/pageRunner.h"

namespace quenvar {
namespace {

using Outcomes = std::vector<std::optional<PageOutcome>>;

// Pages reported in the order given, whichever thread ends first: the first page's thread waits
// until the last page is done (no more pages than the runner lets wait for a report).
TEST(PageRunner, ReportsInTheOrderGivenWhateverEndsFirst) {
    for (const unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::promise<void> lastDone;
        std::shared_future<void> lastDoneSeen = lastDone.get_future().share();
        const std::vector<std::string> given = {"p0", "p1", "p2", "p3"};
        std::vector<std::string> reported;
        {
            PageRunner runner(
                threads, 1,
                [&](const std::vector<PageToConvert>& pages) {
                    const std::string& path = pages.front().path;
                    // With one thread the pages come one after the other and none may wait.
                    if (threads > 1 && path == "p0") lastDoneSeen.wait();
                    if (path == "p3") lastDone.set_value();
                    return Outcomes(pages.size(), PageOutcome{path != "p2", {}});
                },
                [&](const std::string& path, const std::optional<PageOutcome>& outcome) {
                    ASSERT_TRUE(outcome);
                    reported.push_back(path + (outcome->changed ? " changed" : " unchanged"));
                },
                [] {}, std::chrono::milliseconds(10));
            for (const std::string& path : given)
                runner.add({path, std::nullopt, nullptr, nullptr, {}});
            runner.finish();
        }
        const std::vector<std::string> expected = {"p0 changed", "p1 changed", "p2 unchanged",
                                                   "p3 changed"};
        EXPECT_EQ(reported, expected);
    }
}

TEST(PageRunner, TakesTheWaitingPagesAsABatchAndReportsOutcomesKnownInTheirTurn) {
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> reported;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        PageRunner runner(
            1, 3,
            [&](const std::vector<PageToConvert>& pages) {
                // Each page with the file the walk found for it, if it did.
                std::vector<std::string>& batch = batches.emplace_back();
                for (const PageToConvert& page : pages) {
                    batch.push_back(page.expected
                                        ? page.path + " " + std::to_string(page.expected->device) +
                                              ":" + std::to_string(page.expected->file)
                                        : page.path);
                }
                if (batches.size() == 1) {
                    started.set_value();
                    released.wait();
                }
                Outcomes outcomes(pages.size(), PageOutcome{true, {}});
                if (pages.back().path == "skipped") outcomes.back().reset();
                return outcomes;
            },
            [&](const std::string& path, const std::optional<PageOutcome>& outcome) {
                reported.push_back(outcome ? path : path + " not started");
            },
            [] {}, std::chrono::milliseconds(10));
        runner.add({"a", std::nullopt, nullptr, nullptr, {}});
        // The thread holds "a" alone until released; meanwhile more pages wait.
        started.get_future().wait();
        runner.add({"b", std::nullopt, nullptr, nullptr, {}});
        runner.addOutcome(
            "failed", PageOutcome{false, PageFailure{Phase::reading, {FailureReason::missing}}});
        runner.add({"c", EntryIdentity{7, 42}, nullptr, nullptr, {}});
        runner.add({"d", std::nullopt, nullptr, nullptr, {}});
        runner.add({"skipped", std::nullopt, nullptr, nullptr, {}});
        release.set_value();
        runner.finish();
    }
    const std::vector<std::vector<std::string>> expectedBatches = {
        {"a"}, {"b", "c 7:42", "d"}, {"skipped"}};
    EXPECT_EQ(batches, expectedBatches);
    const std::vector<std::string> expected = {"a", "b", "failed", "c", "d", "skipped not started"};
    EXPECT_EQ(reported, expected);
}

// Memory that runs out before a batch is started fails its pages alone, as they were; the run goes
// on with the next. With no thread of its own (none could be started), the runner converts on the
// thread that gives the pages, in the same order.
TEST(PageRunner, ABatchWithoutMemoryFailsItsPagesAloneAndNoThreadMeansTheGiversOwn) {
    for (const unsigned threads : {0u, 1u, 2u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::thread::id giver = std::this_thread::get_id();
        std::vector<std::string> reported;
        bool onGiversThread = true;
        {
            PageRunner runner(
                threads, 1,
                [&](const std::vector<PageToConvert>& pages) {
                    if (std::this_thread::get_id() != giver) onGiversThread = false;
                    if (pages.front().path == "no memory") throw std::bad_alloc();
                    return Outcomes(pages.size(), PageOutcome{true, {}});
                },
                [&](const std::string& path, const std::optional<PageOutcome>& outcome) {
                    ASSERT_TRUE(outcome);
                    const bool outOfMemory = outcome->failure && outcome->failure->failure.reason ==
                                                                     FailureReason::outOfMemory;
                    reported.push_back(path + (outOfMemory ? " out of memory" : ""));
                },
                [] {}, std::chrono::milliseconds(10));
            for (const char* path : {"a", "no memory", "b", "c", "d", "e"}) {
                runner.add({path, std::nullopt, nullptr, nullptr, {}});
            }
            runner.finish();
        }
        EXPECT_EQ(onGiversThread, threads == 0);
        const std::vector<std::string> expected = {"a", "no memory out of memory", "b", "c", "d",
                                                   "e"};
        EXPECT_EQ(reported, expected);
    }
}

}  // namespace
}  // namespace quenvar
