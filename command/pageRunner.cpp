#include "command/pageRunner.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace quenvar {

namespace {

// Where memory for a batch ran out before any of its pages was started.
const PageOutcome outOfMemory{false, PageFailure{Phase::reading, {FailureReason::outOfMemory}}};

}  // namespace

PageRunner::Batch::Batch(std::size_t size) {
    numbers.reserve(size);
    pages.reserve(size);
}

PageRunner::PageRunner(unsigned threads, std::size_t batchSize, ConvertBatch convert, Report report,
                       std::function<void()> tick, std::chrono::milliseconds tickEvery)
    : batchSize_(batchSize),
      window_(std::size_t{std::max(threads, 1u)} * batchSize * 2),
      convert_(std::move(convert)),
      report_(std::move(report)),
      tick_(std::move(tick)),
      tickEvery_(tickEvery),
      ownBatch_(batchSize) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        const std::lock_guard lock(mutex_);
        ++working_;
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // The system lets no more threads start (ulimit -u, or no room for their stacks).
            --working_;
            break;
        } catch (const std::bad_alloc&) {
            --working_;
            break;
        }
    }
}

PageRunner::~PageRunner() {
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    pagesWaiting_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void PageRunner::add(PageToConvert page) { addSlot({std::move(page), std::nullopt, false}); }

void PageRunner::addOutcome(std::string path, PageOutcome outcome) {
    addSlot({{std::move(path), std::nullopt, nullptr, nullptr, {}}, std::move(outcome), true});
}

void PageRunner::addSlot(Slot slot) {
    // A page still to convert waits for a thread; an outcome known already waits for its turn.
    const bool queue = !slot.done;
    std::unique_lock lock(mutex_);
    reportDone(lock);
    while (slots_.size() >= window_) {
        waitAndTick(lock);
        reportDone(lock);
    }
    const std::uint64_t number = firstSlot_ + slots_.size();
    slots_.push_back(std::move(slot));
    if (!queue) return;
    try {
        waiting_.push_back(number);
    } catch (const std::bad_alloc&) {
        slots_.pop_back();
        throw;
    }
    pagesWaiting_.notify_one();
}

void PageRunner::finish() {
    std::unique_lock lock(mutex_);
    reportDone(lock);
    while (!slots_.empty()) {
        waitAndTick(lock);
        reportDone(lock);
    }
}

void PageRunner::waitAndTick(std::unique_lock<std::mutex>& lock) {
    if (working_ == 0 && !waiting_.empty()) {
        convertWaiting(lock, ownBatch_);
    } else {
        pagesDone_.wait_for(lock, tickEvery_);
    }
    lock.unlock();
    tick_();
    lock.lock();
}

void PageRunner::reportDone(std::unique_lock<std::mutex>& lock) {
    while (!slots_.empty() && slots_.front().done) {
        const Slot slot = std::move(slots_.front());
        slots_.pop_front();
        ++firstSlot_;
        lock.unlock();
        report_(slot.page.path, slot.outcome);
        lock.lock();
    }
}

PageRunner::Slot& PageRunner::slot(std::uint64_t number) {
    // No further from the front than the pages that may wait for a report.
    return slots_[static_cast<std::size_t>(number - firstSlot_)];
}

void PageRunner::work() {
    std::unique_lock lock(mutex_, std::defer_lock);
    try {
        Batch batch(batchSize_);
        lock.lock();
        for (;;) {
            pagesWaiting_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
            if (waiting_.empty()) break;
            convertWaiting(lock, batch);
        }
    } catch (const std::bad_alloc&) {
        // No memory for a batch of its own: the other threads take the pages.
        if (!lock.owns_lock()) lock.lock();
    }
    --working_;
    pagesDone_.notify_all();
}

void PageRunner::convertWaiting(std::unique_lock<std::mutex>& lock, Batch& batch) {
    // The pages given one after the other, as many as are waiting, up to a batch. Each is moved
    // out of its slot and back, which needs no memory.
    batch.numbers.clear();
    batch.pages.clear();
    while (!waiting_.empty() && batch.numbers.size() < batchSize_) {
        batch.numbers.push_back(waiting_.front());
        batch.pages.push_back(std::move(slot(waiting_.front()).page));
        waiting_.pop_front();
    }
    lock.unlock();
    std::vector<std::optional<PageOutcome>> outcomes;
    bool converted = true;
    try {
        outcomes = convert_(batch.pages);
    } catch (const std::bad_alloc&) {
        converted = false;
    }
    lock.lock();
    // A slot stays until it is reported, and it is reported only once done: its place holds.
    for (std::size_t i = 0; i < batch.numbers.size(); ++i) {
        Slot& finished = slot(batch.numbers[i]);
        finished.page = std::move(batch.pages[i]);
        finished.page.held.reset();
        finished.page.folder.reset();
        finished.outcome = converted ? std::move(outcomes[i]) : outOfMemory;
        finished.done = true;
    }
    pagesDone_.notify_all();
}

}  // namespace quenvar
