#pragma once

#include "platform/fileAccess.h"

namespace quenvar {

// File access with Win32 calls. Reads take regular files only. A rewrite goes to a new file in
// the same folder, checked byte for byte and flushed, that then replaces the old one by
// ReplaceFileW, which keeps the old file's attributes, security and creation time; a failure at
// any step leaves the old content and no other file behind. A file with the read-only attribute
// is never rewritten.
class Win32FileAccess final : public FileAccess {
  public:
    std::optional<std::string> readWhole(const std::string& path) override;
    bool replaceWhole(const std::string& path, std::span<const std::string_view> parts) override;
};

}  // namespace quenvar
