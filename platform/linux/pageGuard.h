#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string_view>

#include "core/failure.h"

namespace quenvar::onLinux {

struct WatchedPage;

// Keeps other programs' writes off a page while it is rewritten where it stands, as far as the
// system allows, and tells when one wrote it. Readers are not writers: reading the page never
// stops, fails or delays the rewrite.
// - A write lease, which the system grants to the page's owner and to a user with CAP_LEASE, on
//   a local file system, while no other open file of any process leads to the page: another
//   program's opening of the page then waits until the lease is given up, for the system's lease
//   break time at most (/proc/sys/fs/lease-break-time), and the lease shows the kind it is to
//   become. An opening for writing leaves nothing of another program's in the page; an opening
//   for reading would keep the lease as a read lease, which the system refuses to a process that
//   writes the page: the lease is given up and the rewrite goes on under the watch.
// - A watch (inotify) of the page's modifications, which only writes and cuts make: it holds
//   nobody back, so the most it allows is to stop at the first sign of another program's write.
//   The watch does not say whose write it saw: the rewrite writes only through write() and
//   truncate(), and what the watch sees while one of those runs is taken for the rewrite's own.
//   So another program's write that lands during one of the rewrite's own escapes it, as do
//   writes through a shared mapping of the page and, on a network file system, writes from other
//   machines.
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
        heldBack,   // another program waits to write the page: nothing of its is in the page
        anotherIn,  // another program wrote or cut the page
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
