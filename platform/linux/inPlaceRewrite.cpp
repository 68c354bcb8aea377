#include "platform/linux/inPlaceRewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/linux/fileIo.h"
#include "platform/linux/metadata.h"
#include "platform/linux/pageLocation.h"
#include "platform/linux/rewriteRecord.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

constexpr std::size_t compareBufferSize = 64 * 1024;

const Failure changedMeanwhile{FailureReason::changedMeanwhile};

// Opens the page `name` in `folder` for reading and writing, provided it is still the file read
// as `read`, unchanged, and that its special permissions survive; `info` tells what it is.
Result<FileDescriptor> openForWriting(int folder, const std::string& name, const FileIdentity& read,
                                      struct stat& info) {
    FileDescriptor opened(
        ::openat(folder, name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.isOpen()) {
        // Another program put a link in the page's place.
        if (errno == ELOOP) return changedMeanwhile;
        // Another program holds a lease on the page, as a file server does.
        if (errno == EWOULDBLOCK) return Failure{FailureReason::lockedByAnother};
        return lastSystemFailure();
    }
    if (::fstat(opened.get(), &info) != 0) return lastSystemFailure();
    if (!S_ISREG(info.st_mode)) return Failure{FailureReason::notAFile};
    if (!read.sameFileAs(info) || !read.unchangedIn(info)) return changedMeanwhile;
    if (!canKeepSpecialPermissions(info)) return Failure{FailureReason::specialPermissions};
    return opened;
}

}  // namespace

Result<std::unique_ptr<InPlaceRewrite>> InPlaceRewrite::start(int folder, const std::string& name,
                                                              FileDescriptor& page,
                                                              const FileIdentity& read) {
    // Another run holds the page: it fails at once, before it opens the page for writing, which
    // would break the other run's lease. A file system that cannot lock is left to the guard.
    const bool locked = ::flock(page.get(), LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) return Failure{FailureReason::lockedByAnother};
    struct stat info {};
    Result<FileDescriptor> opened = openForWriting(folder, name, read, info);
    // The lock passes to the file open for writing, which alone stays open to be leased. Another
    // run that takes it in between finds nothing written, and this one stops instead.
    if (locked) ::flock(page.get(), LOCK_UN);
    if (!opened) return opened.failure();
    if (locked && ::flock(opened->get(), LOCK_EX | LOCK_NB) != 0) {
        return Failure{FailureReason::lockedByAnother};
    }

    std::unique_ptr<InPlaceRewrite> rewrite(new InPlaceRewrite(folder, name));
    page = std::move(*opened);
    rewrite->page_ = page.get();
    rewrite->locked_ = locked;
    rewrite->mode_ = info.st_mode;
    Result<std::unique_ptr<PageGuard>> guard = PageGuard::start(page.get());
    if (!guard) return guard.failure();
    rewrite->guard_ = std::move(*guard);

    // The old content is whole and on disk, and recorded, before the first byte is written.
    Result<std::unique_ptr<RewriteRecord>> record =
        RewriteRecord::create(folder, name, page.get(), info);
    if (!record) return record.failure();
    // Another program may have written the page since it was read, until the guard began.
    const bool unchanged = ::fstat(page.get(), &info) == 0 && read.unchangedIn(info) &&
                           rewrite->guard_->look() == PageGuard::Seen::nobody;
    if (!unchanged) {
        (*record)->remove();
        return changedMeanwhile;
    }
    rewrite->record_ = std::move(*record);
    rewrite->oldSize_ = read.size;
    rewrite->ended_ = false;
    return rewrite;
}

InPlaceRewrite::~InPlaceRewrite() {
    if (!ended_) (void)restore();
    guard_.reset();
    if (locked_) ::flock(page_, LOCK_UN);
}

std::optional<Failure> InPlaceRewrite::write(std::string_view bytes) {
    if (std::optional<Failure> stopped = stopIfAnotherCame()) return stopped;
    // A write that fails may still have written part of its bytes.
    touched_ = std::max(touched_, written_ + static_cast<off_t>(bytes.size()));
    record_->writing(written_, touched_, newSum_, bytes);
    if (auto failed = guard_->write(bytes, written_)) return failed;
    written_ += static_cast<off_t>(bytes.size());
    newSum_ = sumOf(bytes, newSum_);
    return std::nullopt;
}

std::optional<Failure> InPlaceRewrite::finish() {
    if (std::optional<Failure> stopped = stopIfAnotherCame()) return stopped;
    // Another program removed or moved the page meanwhile: it is no longer this run's to change.
    if (!nameHoldsOpenFile(folder_, name_, page_)) {
        if (std::optional<Failure> notRestored = restore()) return notRestored;
        return changedMeanwhile;
    }
    if (std::optional<Failure> failed = endAt(written_)) {
        if (std::optional<Failure> notRestored = restore()) return notRestored;
        return failed;
    }
    ended_ = true;
    guard_.reset();
    record_->remove();
    return std::nullopt;
}

// Makes the page end at `size`: it is cut where it is longer (past that lies only what this
// rewrite wrote or the old content), given back its special permissions, and flushed.
std::optional<Failure> InPlaceRewrite::endAt(off_t size) noexcept {
    struct stat info {};
    if (::fstat(page_, &info) != 0) return lastSystemFailure();
    if (info.st_size > size) {
        // Should the rewrite be put back after all, what the cut took goes back too.
        touched_ = std::max(touched_, info.st_size);
        if (size == written_) record_->cutting(size, newSum_);
        if (auto failed = guard_->truncate(size)) return failed;
    }
    if (auto failed = restoreSpecialPermissions(page_, mode_)) return failed;
    if (::fsync(page_) != 0) return lastSystemFailure();
    return std::nullopt;
}

// Whoever waits for the page gets it as it was; where another program came in, the rewrite
// stops.
std::optional<Failure> InPlaceRewrite::stopIfAnotherCame() {
    switch (guard_->look()) {
        case PageGuard::Seen::nobody:
            return std::nullopt;
        case PageGuard::Seen::heldBack:
            if (std::optional<Failure> notRestored = restore()) return notRestored;
            return changedMeanwhile;
        case PageGuard::Seen::anotherIn:
            if (std::optional<Failure> left = leave()) return left;
            return changedMeanwhile;
    }
    return std::nullopt;
}

std::optional<Failure> InPlaceRewrite::restore() noexcept {
    if (ended_) return std::nullopt;
    ended_ = true;
    switch (putBack()) {
        case PutBack::done:
            break;
        case PutBack::anotherIn:
            return leave();
        case PutBack::failed:
            // Writing the old bytes again can fail where they already stand (a sparse page on a
            // full disk).
            if (!holdsOldContent()) return keptAside(FailureReason::notRestored);
            break;
    }
    // Let whoever waits in at once.
    guard_.reset();
    record_->remove();
    return std::nullopt;
}

// Only what was written can differ from the old content; past the old end, the page is cut. Each
// step is taken only while no other program came in.
InPlaceRewrite::PutBack InPlaceRewrite::putBack() noexcept {
    record_->puttingBack();
    std::array<char, compareBufferSize> old;
    const off_t end = std::min(touched_, oldSize_);
    for (off_t offset = 0; offset < end;) {
        if (guard_->look() == PageGuard::Seen::anotherIn) return PutBack::anotherIn;
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(end - offset, old.size()));
        const Result<std::size_t> count = readAt(record_->copy(), {old.data(), wanted}, offset);
        if (!count || *count == 0 || guard_->write({old.data(), *count}, offset)) {
            return PutBack::failed;
        }
        offset += static_cast<off_t>(*count);
    }
    if (guard_->look() == PageGuard::Seen::anotherIn) return PutBack::anotherIn;
    return endAt(oldSize_) ? PutBack::failed : PutBack::done;
}

// Stops where another program came in. A page not written yet is as it was; otherwise the copy of
// its old content stays, with its record, and the failure says where.
std::optional<Failure> InPlaceRewrite::leave() noexcept {
    ended_ = true;
    if (touched_ == 0) {
        record_->remove();
        return std::nullopt;
    }
    return keptAside(FailureReason::leftForAnother);
}

// Whether the page reads as its old content, whatever failed while it was put back.
bool InPlaceRewrite::holdsOldContent() noexcept {
    struct stat info {};
    if (::fstat(page_, &info) != 0 || info.st_size != oldSize_) return false;
    std::array<char, compareBufferSize> old, now;
    for (off_t offset = 0; offset < oldSize_;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<off_t>(oldSize_ - offset, compareBufferSize));
        const Result<std::size_t> count = readAt(record_->copy(), {old.data(), wanted}, offset);
        if (!count || *count == 0) return false;
        const Result<std::size_t> read = readAt(page_, {now.data(), wanted}, offset);
        if (!read || *read != *count || std::memcmp(old.data(), now.data(), *count) != 0) {
            return false;
        }
        offset += static_cast<off_t>(*count);
    }
    return true;
}

// The copy of the old content stays, with its record, and the failure says where it is.
Failure InPlaceRewrite::keptAside(FailureReason reason) noexcept {
    return Failure{reason, 0, record_->takeCopyPath()};
}

}  // namespace quenvar::onLinux
