#pragma once

#include "platform/posix/posixFileAccess.h"

namespace quenvar::testing {

// The file access of the platform the tests are built for.
using PlatformFileAccess = PosixFileAccess;

}  // namespace quenvar::testing
