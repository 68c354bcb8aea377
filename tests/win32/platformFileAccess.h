#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/wideText.h"
#include "platform/win32/win32FileAccess.h"

namespace quenvar::testing {

// The file access of the platform the tests are built for.
using PlatformFileAccess = Win32FileAccess;

// A device, which is no page.
inline const std::string deviceName = "NUL";

// Makes the file read-only as this platform marks it: with the read-only attribute.
inline void makeReadOnly(const std::string& path) {
    SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

}  // namespace quenvar::testing
