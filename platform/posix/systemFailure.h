#pragma once

#include "core/failure.h"

namespace quenvar::posix {

// The reason for a failed system call, from its error number.
Failure systemFailure(int error);

// The same for the error number the last failed call left in errno.
Failure lastSystemFailure();

}  // namespace quenvar::posix
