#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenvar::onLinux {

// The mount points that the mount table `table` (as /proc/self/mountinfo gives it) lists at
// `folder` or within it, `folder` being a path from the root without links. Paths come as the
// system writes them: from the root, with a space, tab, newline or backslash written as an octal
// escape, undone here.
std::vector<std::string> mountPointsWithin(std::string_view table, const std::string& folder);

}  // namespace quenvar::onLinux
