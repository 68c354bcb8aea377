#pragma once

#include <sys/types.h>

#include <memory>

#include "platform/linux/fileDescriptor.h"

struct io_uring;

namespace quenvar::onLinux {

// Keeps the disk busy with a file while the rest of it is still being made: every few MiB it
// starts the writing of the new bytes, and a flush that makes them durable, without waiting for
// either. The flush that ends the writing then finds little left to do. Only a help: the flushes
// go through a description of the file of their own, so that an error they meet is still reported
// to the final flush through the writer's, and their outcome is not looked at. Where the system
// cannot flush without waiting, or gives the file no second description, only the writing is
// started.
class WriteBehind {
  public:
    // For the file open as `descriptor`.
    explicit WriteBehind(int descriptor);
    // Waits for a flush still running.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The file now holds `size` bytes.
    void grewTo(off_t size);

  private:
    bool canFlush();
    void startFlush();

    int descriptor_;
    off_t startedUpTo_ = 0;
    bool flushPrepared_ = false;  // whether canFlush() tried to open what the flushes need
    FileDescriptor flushed_;      // the flushes' own description of the file
    std::unique_ptr<io_uring> ring_;
    bool flushing_ = false;
};

}  // namespace quenvar::onLinux
