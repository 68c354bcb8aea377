#include "platform/linux/filesToRemove.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>

namespace quenvar::onLinux {

// A place in the list. Places are linked once and never freed, so that a signal handler may walk
// them at any moment; a free one is taken again by the next file listed. There are never more of
// them than files listed at the same time.
struct RemovalListEntry {
    enum State { free, filling, listed };
    std::atomic<int> state{filling};
    int folder = -1;
    std::array<char, NAME_MAX + 1> name{};
    RemovalListEntry* next = nullptr;
};

namespace {

std::atomic<RemovalListEntry*> entries{nullptr};

RemovalListEntry* takePlace() {
    for (RemovalListEntry* entry = entries.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        int expected = RemovalListEntry::free;
        if (entry->state.compare_exchange_strong(expected, RemovalListEntry::filling)) return entry;
    }
    auto* entry = new RemovalListEntry;
    entry->next = entries.load(std::memory_order_relaxed);
    while (!entries.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                          std::memory_order_relaxed)) {
    }
    return entry;
}

}  // namespace

ListedForRemoval::ListedForRemoval(int folder, std::string_view name) : entry_(takePlace()) {
    const std::size_t length = std::min(name.size(), entry_->name.size() - 1);
    std::copy_n(name.data(), length, entry_->name.data());
    entry_->name[length] = '\0';
    entry_->folder = folder;
    entry_->state.store(RemovalListEntry::listed, std::memory_order_release);
}

ListedForRemoval::~ListedForRemoval() {
    entry_->state.store(RemovalListEntry::free, std::memory_order_release);
}

void removeListedFiles() {
    for (RemovalListEntry* entry = entries.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        if (entry->state.load(std::memory_order_acquire) == RemovalListEntry::listed) {
            ::unlinkat(entry->folder, entry->name.data(), 0);
        }
    }
}

}  // namespace quenvar::onLinux
