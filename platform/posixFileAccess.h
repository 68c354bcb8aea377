#pragma once

#include "platform/fileAccess.h"

namespace quenvar {

// File access with POSIX calls. Reads take regular files only and never block. A rewrite goes to
// a new file beside the old one that takes over the old one's permissions, owner and extended
// attributes and then replaces it by rename, so a failure at any step leaves the old content.
// Where that cannot be done faithfully (a folder that refuses new files, an owner or attribute
// that cannot be carried over, a file with other hard links), the file is rewritten in place
// after its room on disk has been secured.
class PosixFileAccess final : public FileAccess {
  public:
    std::optional<std::string> readWhole(const std::string& path) override;
    bool replaceWhole(const std::string& path, std::span<const std::string_view> parts) override;
};

}  // namespace quenvar
