#pragma once

#include "platform/win32/win32FileAccess.h"

namespace quenvar::testing {

// The file access of the platform the tests are built for.
using PlatformFileAccess = Win32FileAccess;

}  // namespace quenvar::testing
