#include "platform/linux/pageGuard.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIo.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {

// What the watch saw of one page.
struct WatchedPage {
    bool ownChange = false;  // while the rewrite writes the page, modifications are its own
    bool anotherSeen = false;
};

namespace {

// The sign of another program: it wrote or cut the page. Opening and closing are no sign: a reader
// opens and closes the page too, and so does another run of Quenvar, which then finds the page
// locked without writing it.
constexpr std::uint32_t signsOfAnother = IN_MODIFY;

// One inotify instance for the whole process, shared by the pages rewritten at the same time: a
// user may have only a few (/proc/sys/fs/inotify/max_user_instances), a run many pages.
class Watches {
  public:
    // Watches the page open as `page` for `watched`: the watch's number.
    Result<int> add(int page, WatchedPage& watched) {
        const std::lock_guard lock(mutex_);
        if (!inotify_.isOpen())
            inotify_ = FileDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!inotify_.isOpen()) return lastSystemFailure();
        const int watch =
            ::inotify_add_watch(inotify_.get(), openFilePath(page).c_str(), signsOfAnother);
        if (watch < 0) return lastSystemFailure();
        // One watch per file: two pages of one file would share it, and each take the other's
        // writes for another program's.
        if (pages_.contains(watch)) return systemFailure(EBUSY);
        try {
            pages_.emplace(watch, &watched);
        } catch (...) {
            ::inotify_rm_watch(inotify_.get(), watch);
            throw;
        }
        return watch;
    }

    void remove(int watch) {
        const std::lock_guard lock(mutex_);
        pages_.erase(watch);
        ::inotify_rm_watch(inotify_.get(), watch);
    }

    // Whether another program came near the page since its watch began.
    bool anotherSeen(WatchedPage& watched) {
        const std::lock_guard lock(mutex_);
        takeEvents();
        return watched.anotherSeen;
    }

    // What happened before the rewrite's own change is another program's; what happens while it
    // runs is taken for the rewrite's own.
    void ownChangeStarts(WatchedPage& watched) {
        const std::lock_guard lock(mutex_);
        takeEvents();
        watched.ownChange = true;
    }
    void ownChangeEnds(WatchedPage& watched) {
        const std::lock_guard lock(mutex_);
        takeEvents();
        watched.ownChange = false;
    }

  private:
    // Takes every event that waits and tells each page its own.
    void takeEvents() {
        alignas(inotify_event) std::array<char, 4096> events;
        for (;;) {
            const ssize_t size = ::read(inotify_.get(), events.data(), events.size());
            if (size <= 0) return;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                noteEvent(*event);
            }
        }
    }

    void noteEvent(const inotify_event& event) {
        // Events were lost: any page may have had a visitor.
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            for (auto& [watch, watched] : pages_) watched->anotherSeen = true;
            return;
        }
        const auto page = pages_.find(event.wd);
        if (page == pages_.end()) return;
        WatchedPage& watched = *page->second;
        const bool own = watched.ownChange && event.mask == IN_MODIFY;
        // A watch that the system ended (its file system went) sees nothing more.
        if (!own && (event.mask & (signsOfAnother | IN_IGNORED)) != 0) watched.anotherSeen = true;
    }

    std::mutex mutex_;
    FileDescriptor inotify_;
    std::unordered_map<int, WatchedPage*> pages_;
};

Watches& watches() {
    static Watches shared;
    return shared;
}

}  // namespace

PageGuard::PageGuard(int page) : page_(page), watched_(std::make_unique<WatchedPage>()) {}

Result<std::unique_ptr<PageGuard>> PageGuard::start(int page) {
    std::unique_ptr<PageGuard> guard(new PageGuard(page));
    // The lease's holder is sent a signal when it is broken, SIGIO by default, which would end the
    // program: the lease is looked at between writes instead, and the signal is SIGURG, which the
    // program ignores.
    guard->leased_ =
        ::fcntl(page, F_SETSIG, SIGURG) == 0 && ::fcntl(page, F_SETLEASE, F_WRLCK) == 0;
    const Result<int> watch = watches().add(page, *guard->watched_);
    if (watch) {
        guard->watch_ = *watch;
    } else if (!guard->leased_) {
        return watch.failure();
    }
    return guard;
}

PageGuard::~PageGuard() {
    if (watch_ >= 0) watches().remove(watch_);
    if (leased_) ::fcntl(page_, F_SETLEASE, F_UNLCK);
}

PageGuard::Seen PageGuard::look() {
    Seen seen = Seen::nobody;
    // A lease being broken shows the kind it is to become: a read lease for a reader, whom the
    // lease is given up to, and none for a writer, who waits.
    if (leased_) {
        const int becoming = ::fcntl(page_, F_GETLEASE);
        if (becoming == F_RDLCK) {
            ::fcntl(page_, F_SETLEASE, F_UNLCK);
            leased_ = false;
        } else if (becoming != F_WRLCK) {
            seen = Seen::heldBack;
        }
    }
    if (watch_ >= 0 && watches().anotherSeen(*watched_)) seen = Seen::anotherIn;
    return seen;
}

std::optional<Failure> PageGuard::write(std::string_view bytes, off_t offset) {
    return ownChange([&] { return writeFully(page_, bytes, offset); });
}

std::optional<Failure> PageGuard::truncate(off_t size) {
    return ownChange([&]() -> std::optional<Failure> {
        if (::ftruncate(page_, size) != 0) return lastSystemFailure();
        return std::nullopt;
    });
}

template <typename Change>
std::optional<Failure> PageGuard::ownChange(Change change) {
    if (watch_ < 0) return change();
    watches().ownChangeStarts(*watched_);
    std::optional<Failure> failed = change();
    watches().ownChangeEnds(*watched_);
    return failed;
}

}  // namespace quenvar::onLinux
