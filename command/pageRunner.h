#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/fileJob.h"
#include "platform/fileTree.h"

namespace quenvar {

// A page to convert, the file a walk through folders found at its path, if it did, with the
// folder it holds it in and its name there, and what must stay held until it is converted
// (FoundPage).
struct PageToConvert {
    std::string path;
    std::optional<EntryIdentity> expected;
    std::shared_ptr<const void> held;
    std::shared_ptr<OpenFolder> folder;
    std::string name;
};

// Converts pages on several threads and reports what came of each, one at a time, in the order
// the pages were given, whatever the number of threads. Each thread takes the pages waiting, up
// to a batch, and converts them together. Reports are made on the thread that gives the pages,
// so that a front-end writes from one thread only. A thread that cannot be started, or cannot
// get the memory to take a batch, leaves the pages to the others; where none is left, the
// thread that gives the pages converts them itself.
class PageRunner {
  public:
    // Converts a batch of pages: an outcome for each, or nothing for a page not started. It may
    // throw std::bad_alloc before it starts a page, never after: each page of the batch then
    // fails for want of memory, as it was.
    using ConvertBatch =
        std::function<std::vector<std::optional<PageOutcome>>(const std::vector<PageToConvert>&)>;
    // What came of one page; nothing when it was not started. It must not throw.
    using Report = std::function<void(const std::string& path, const std::optional<PageOutcome>&)>;

    // `threads` is how many threads of its own convert pages; with none, the thread that gives
    // them does. `tick` runs now and then on the reporting thread while it waits, at least every
    // `tickEvery`; it must not throw. Throws std::bad_alloc where the runner cannot be made; then
    // no page was started.
    PageRunner(unsigned threads, std::size_t batchSize, ConvertBatch convert, Report report,
               std::function<void()> tick, std::chrono::milliseconds tickEvery);
    // Waits for the threads; call finish() first for every page to be reported.
    ~PageRunner();
    PageRunner(const PageRunner&) = delete;
    PageRunner& operator=(const PageRunner&) = delete;

    // Hands a page over; waits while too many are under way, reporting those that end. Throws
    // std::bad_alloc where there is no memory to take it; it is then not started.
    void add(PageToConvert page);
    // Reports an outcome known already (a path the walk could not look into) in its turn, or
    // throws std::bad_alloc as add() does.
    void addOutcome(std::string path, PageOutcome outcome);
    // Waits for every page handed over, reporting each.
    void finish();

  private:
    struct Slot {
        PageToConvert page;
        std::optional<PageOutcome> outcome;
        bool done = false;
    };

    // Where a thread takes a batch, made before so that taking one needs no memory.
    struct Batch {
        explicit Batch(std::size_t size);
        std::vector<std::uint64_t> numbers;
        std::vector<PageToConvert> pages;
    };

    void addSlot(Slot slot);
    // The slot of the page given as `number`, which is not reported yet.
    Slot& slot(std::uint64_t number);
    void work();
    // Takes the pages waiting, up to a batch, and converts them; the lock is let go meanwhile.
    void convertWaiting(std::unique_lock<std::mutex>& lock, Batch& batch);
    // Reports the slots that are done at the front; the lock is let go meanwhile.
    void reportDone(std::unique_lock<std::mutex>& lock);
    void waitAndTick(std::unique_lock<std::mutex>& lock);

    const std::size_t batchSize_;
    const std::size_t window_;  // how many pages may be given and not yet reported
    ConvertBatch convert_;
    Report report_;
    std::function<void()> tick_;
    std::chrono::milliseconds tickEvery_;

    std::mutex mutex_;
    std::condition_variable pagesWaiting_;
    std::condition_variable pagesDone_;
    std::deque<Slot> slots_;             // from the first not yet reported on
    std::uint64_t firstSlot_ = 0;        // the number of the page at the front of slots_
    std::deque<std::uint64_t> waiting_;  // the numbers of the pages no thread has taken
    bool finishing_ = false;
    unsigned working_ = 0;  // threads started that can take batches
    std::vector<std::thread> threads_;
    Batch ownBatch_;  // for the thread that gives the pages, when no other is working
};

}  // namespace quenvar
