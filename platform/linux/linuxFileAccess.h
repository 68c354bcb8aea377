#pragma once

#include "platform/fileAccess.h"

namespace quenvar {

// Pages on Linux, rewritten safely: the new content goes to a new file beside the old one, is
// flushed to disk, takes the old file's owner, permissions and extended attributes, and
// only then replaces it, in one exchange of names that keeps whatever another program saved there
// meanwhile. A page that another program changed, moved or removed is left to it. Where a new file
// cannot take the page's place, the page is rewritten where it stands, with its old content kept
// aside until the new one is on disk, and other programs kept off it as far as the system allows.
// Several threads may each convert pages of their own at the same time.
class LinuxFileAccess final : public FileAccess {
  public:
    // Every current Linux desktop writes its text in UTF-8.
    TextEncoding platformEncoding() const override { return TextEncoding::utf8; }
    Result<std::string> restoreInterrupted(const std::string& path) override;

  protected:
    Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) override;
    // Opened from the folder held, by its name alone.
    Result<std::unique_ptr<PageFile>> openFoundFile(const OpenFolder& folder,
                                                    const std::string& name,
                                                    const std::string& path,
                                                    const EntryIdentity& expected) override;
};

}  // namespace quenvar
