#pragma once

#include <windows.h>

#include <optional>
#include <utility>

#include "core/failure.h"
#include "platform/win32/systemFailure.h"

namespace quenvar::win32 {

// An open file handle, closed when it goes.
class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (isOpen()) CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    HANDLE get() const { return handle_; }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now; a failure says that the system did not accept it.
    std::optional<Failure> close() {
        if (CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) return std::nullopt;
        return lastSystemFailure();
    }

  private:
    HANDLE handle_;
};

}  // namespace quenvar::win32
