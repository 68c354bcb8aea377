#pragma once

#include "platform/fileTree.h"
#include "platform/linux/fileDescriptor.h"

namespace quenvar::onLinux {

// A folder that a walk holds open for reading, lists and opens the entries of: what the Linux
// file tree's OpenFolder is, so that the file access opens a page found there from it too.
class LinuxOpenFolder final : public OpenFolder {
  public:
    LinuxOpenFolder(FileDescriptor descriptor, const EntryInfo& info)
        : descriptor_(std::move(descriptor)), info_(info) {}

    const EntryInfo& info() const override { return info_; }
    int descriptor() const { return descriptor_.get(); }

  private:
    FileDescriptor descriptor_;
    EntryInfo info_;
};

// The descriptor of a folder that the Linux file tree opened.
inline int descriptorOf(const OpenFolder& folder) {
    return static_cast<const LinuxOpenFolder&>(folder).descriptor();
}

}  // namespace quenvar::onLinux
