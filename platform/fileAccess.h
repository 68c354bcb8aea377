#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenvar {

// Whole-file reads and safe whole-file rewrites. Both report failure by their result; neither
// throws.
class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // The whole content of the regular file at `path`; no value when it cannot be read.
    virtual std::optional<std::string> readWhole(const std::string& path) = 0;

    // Replaces the content of the file at `path` by `parts`, one after the other, or creates it.
    // True only once the new content is on disk; on false the old content is still there.
    virtual bool replaceWhole(const std::string& path, std::span<const std::string_view> parts) = 0;
};

}  // namespace quenvar
