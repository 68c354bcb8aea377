#pragma once

#include "platform/fileAccess.h"

namespace quenvar {

// Pages on Windows, rewritten safely: the new content goes to a new file in the same folder,
// every byte checked and flushed to disk, which takes the old file's attributes, security and
// creation time and then replaces it by ReplaceFileW, provided no other program saved, changed,
// moved or removed the page meanwhile: a save that comes in at the last moment goes back. A file
// with the read-only attribute is never rewritten, and a failure at any step leaves the old
// content and no other file behind.
class Win32FileAccess final : public FileAccess {
  public:
    // The ANSI code page, in which Windows programs write text files by default.
    TextEncoding platformEncoding() const override;

  protected:
    Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) override;
};

}  // namespace quenvar
