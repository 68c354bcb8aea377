#include "platform/pageBatch.h"

#include <utility>

namespace quenvar {

PageBatch::PageBatch(std::size_t pages) {
    pages_.reserve(pages);
    failures_.reserve(pages);
}

void PageBatch::add(std::unique_ptr<PageFile> page) {
    pages_.push_back(std::move(page));
    failures_.emplace_back();
}

template <typename Step>
void PageBatch::takeStep(Step step) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (!failures_[i]) failures_[i] = step(*pages_[i]);
    }
}

std::vector<std::optional<Failure>> PageBatch::finish() {
    const bool shared = pages_.size() > 1;
    takeStep([](PageFile& page) { return page.complete(); });
    SharedFlushes newContents{shared};
    takeStep([&](PageFile& page) { return page.flushNewContent(newContents); });
    takeStep([](PageFile& page) { return page.takePlace(); });
    SharedFlushes places{shared};
    takeStep([&](PageFile& page) { return page.flushPlace(places); });
    pages_.clear();
    return std::exchange(failures_, {});
}

std::optional<Failure> finishAlone(std::unique_ptr<PageFile> page) {
    PageBatch alone;
    alone.add(std::move(page));
    return std::move(alone.finish().front());
}

}  // namespace quenvar
