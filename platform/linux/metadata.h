#pragma once

#include <sys/stat.h>

#include <optional>

#include "core/failure.h"

namespace quenvar::onLinux {

// Gives the new file `onto` exactly what the page open as `from` has besides its content: its
// owner, group, permissions and extended attributes (which carry its access control list), and
// none that the page lacks, such as an access list the new file took from a folder's default.
std::optional<Failure> carryOverMetadata(int from, int onto);

// Whether the set-user-ID and set-group-ID permissions of the page described by `info` survive
// its being written where it stands by this user: writing clears them, and only some users may
// set them again.
bool canKeepSpecialPermissions(const struct stat& info);

// Gives the open file back the special permissions of `mode` that writing it cleared.
std::optional<Failure> restoreSpecialPermissions(int file, mode_t mode);

}  // namespace quenvar::onLinux
