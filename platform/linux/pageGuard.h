#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string_view>

#include "core/failure.h"

namespace quenvar::onLinux {

struct WatchedPage;

// Keeps other programs off a page while it is rewritten where it stands, as far as the system
// allows, and tells when one came near it.
// - A write lease, which the system grants to the page's owner and to a user with CAP_LEASE, on
//   a local file system, while no other open file of any process leads to the page: every other
//   program's opening of the page then waits until the lease is given up, for the system's lease
//   break time at most (/proc/sys/fs/lease-break-time), and the lease shows that it is waited for.
//   Nothing of another program's can then be in the page.
// - A watch (inotify) of every opening, write and closing of the page: it holds nobody back, so
//   the most it allows is to stop at the first sign of another program.
// The rewrite writes only through write() and truncate(), so that the watch can tell its own
// writes from others'.
class PageGuard {
  public:
    // Guards the page open as `page`, which must be the only open file of the process that leads
    // to it. Fails only where neither a lease nor a watch can be had.
    static Result<std::unique_ptr<PageGuard>> start(int page);
    // Gives the lease up, letting those who wait in, and ends the watch.
    ~PageGuard();
    PageGuard(const PageGuard&) = delete;
    PageGuard& operator=(const PageGuard&) = delete;

    enum class Seen {
        nobody,     // no other program came near the page
        heldBack,   // another program waits for the lease: nothing of its is in the page
        anotherIn,  // another program opened, wrote or closed the page
    };
    // What happened since the guard started: nobody, until another program comes.
    Seen look();

    // Writes every byte at `offset`, as writeFully does, and cuts the page at `size`, as the
    // rewrite's own changes.
    std::optional<Failure> write(std::string_view bytes, off_t offset);
    std::optional<Failure> truncate(off_t size);

  private:
    explicit PageGuard(int page);
    template <typename Change>
    std::optional<Failure> ownChange(Change change);

    int page_;
    bool leased_ = false;
    int watch_ = -1;
    std::unique_ptr<WatchedPage> watched_;
};

}  // namespace quenvar::onLinux
