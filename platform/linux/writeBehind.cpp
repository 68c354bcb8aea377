#include "platform/linux/writeBehind.h"

#include <fcntl.h>
#include <liburing.h>

#include "platform/linux/fileIo.h"

namespace quenvar::onLinux {
namespace {

// How much new content makes the disk start on it.
constexpr off_t step = off_t{8} << 20;

}  // namespace

WriteBehind::WriteBehind(int descriptor) : descriptor_(descriptor) {}

WriteBehind::~WriteBehind() {
    if (!ring_) return;
    io_uring_cqe* done = nullptr;
    if (flushing_ && ::io_uring_wait_cqe(ring_.get(), &done) == 0) {
        ::io_uring_cqe_seen(ring_.get(), done);
    }
    ::io_uring_queue_exit(ring_.get());
}

void WriteBehind::grewTo(off_t size) {
    if (size - startedUpTo_ < step) return;
    (void)::sync_file_range(descriptor_, startedUpTo_, size - startedUpTo_, SYNC_FILE_RANGE_WRITE);
    startedUpTo_ = size;
    if (canFlush()) startFlush();
}

// Opens what the flushes need the first time they are: most files never grow that large.
bool WriteBehind::canFlush() {
    if (!flushPrepared_) {
        flushPrepared_ = true;
        // The file may have no name: it is opened again through the system's own path to it.
        flushed_ = FileDescriptor(::open(openFilePath(descriptor_).c_str(), O_RDONLY | O_CLOEXEC));
        // One flush runs at a time; the kernel runs it while this thread goes on.
        auto ring = std::make_unique<io_uring>();
        if (flushed_.isOpen() && ::io_uring_queue_init(2, ring.get(), 0) == 0) {
            ring_ = std::move(ring);
        }
    }
    return ring_ != nullptr;
}

// Starts a flush of everything written so far, unless the last one is still running: the next
// one covers what this one would have.
void WriteBehind::startFlush() {
    if (flushing_) {
        io_uring_cqe* done = nullptr;
        if (::io_uring_peek_cqe(ring_.get(), &done) != 0) return;
        ::io_uring_cqe_seen(ring_.get(), done);
        flushing_ = false;
    }
    io_uring_sqe* flush = ::io_uring_get_sqe(ring_.get());
    if (flush == nullptr) return;
    ::io_uring_prep_fsync(flush, flushed_.get(), IORING_FSYNC_DATASYNC);
    flushing_ = ::io_uring_submit(ring_.get()) == 1;
}

}  // namespace quenvar::onLinux
