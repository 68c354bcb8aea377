#pragma once

#include <sys/stat.h>

#include <string>

namespace quenvar::posix {

// Gives a new file the old one's owner, group, permissions and extended attributes (which carry
// the access control lists); false, with errno set, when one of them cannot be given.
bool carryOverMetadata(const std::string& original, const struct stat& info, int onto);

// The permissions a newly created file gets from the user's file creation mask.
mode_t creationMode();

}  // namespace quenvar::posix
