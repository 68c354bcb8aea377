#pragma once

#include <unistd.h>

#include <optional>

#include "core/failure.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {

// An open file descriptor, closed when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (descriptor_ >= 0) ::close(descriptor_);
            descriptor_ = other.descriptor_;
            other.descriptor_ = -1;
        }
        return *this;
    }

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Closes now: a failure says that the system did not accept every pending write.
    std::optional<Failure> close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        if (result != 0) return lastSystemFailure();
        return std::nullopt;
    }

  private:
    int descriptor_;
};

}  // namespace quenvar::onLinux
