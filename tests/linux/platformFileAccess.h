#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/linux/linuxFileAccess.h"

namespace quenvar::testing {

// The file access of the platform the tests are built for.
using PlatformFileAccess = LinuxFileAccess;

// A device, which is no page.
inline const std::string deviceName = "/dev/zero";

// Makes the file read-only as this platform marks it: with no write permission for anybody.
inline void makeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }

}  // namespace quenvar::testing
