#pragma once

#include <windows.h>

#include "core/failure.h"

namespace quenvar::win32 {

// The reason for a Windows error code; one without a reason of its own keeps the system's words.
Failure systemFailure(DWORD error);
Failure lastSystemFailure();

}  // namespace quenvar::win32
