#pragma once

#include "core/failure.h"

namespace quenvar::onLinux {

// The reason for a failed system call, from its error number. Needs no memory: where there is
// none for the system's own words, they are left out.
Failure systemFailure(int error) noexcept;

// The same for the error number in errno, for a call that has just failed: read at once, before
// any other call can change it.
Failure lastSystemFailure() noexcept;

}  // namespace quenvar::onLinux
