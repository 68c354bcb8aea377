#include "command/pageRunner.h"

namespace quenvar {

PageRunner::PageRunner(unsigned threads, std::size_t batchSize, ConvertBatch convert, Report report,
                       std::function<void()> tick, std::chrono::milliseconds tickEvery)
    : batchSize_(batchSize),
      window_(std::size_t{threads} * batchSize * 2),
      convert_(std::move(convert)),
      report_(std::move(report)),
      tick_(std::move(tick)),
      tickEvery_(tickEvery) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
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
    addSlot({{std::move(path), std::nullopt, nullptr}, std::move(outcome), true});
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
    if (queue) waiting_.push_back(firstSlot_ + slots_.size());
    slots_.push_back(std::move(slot));
    if (queue) pagesWaiting_.notify_one();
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
    pagesDone_.wait_for(lock, tickEvery_);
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
    std::unique_lock lock(mutex_);
    for (;;) {
        pagesWaiting_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
        if (waiting_.empty()) return;
        // The pages given one after the other, as many as are waiting, up to a batch.
        std::vector<std::uint64_t> batch;
        std::vector<PageToConvert> pages;
        while (!waiting_.empty() && batch.size() < batchSize_) {
            batch.push_back(waiting_.front());
            pages.push_back(slot(waiting_.front()).page);
            waiting_.pop_front();
        }
        lock.unlock();
        std::vector<std::optional<PageOutcome>> outcomes = convert_(pages);
        lock.lock();
        // A slot stays until it is reported, and it is reported only once done: its place holds.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Slot& finished = slot(batch[i]);
            finished.outcome = std::move(outcomes[i]);
            finished.done = true;
            finished.page.held.reset();
        }
        pagesDone_.notify_all();
    }
}

}  // namespace quenvar
