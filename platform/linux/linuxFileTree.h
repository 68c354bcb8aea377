#pragma once

#include "platform/fileTree.h"

namespace quenvar {

// Folders and files on a POSIX system, as a walk sees them: each folder is opened from the one
// that holds it and each entry looked at from its folder, without following links.
class LinuxFileTree final : public FileTree {
  public:
    Result<EntryInfo> inspect(const std::string& path, bool followLinks) const override;
    Result<std::shared_ptr<OpenFolder>> openFolder(const std::string& path) const override;
    Result<std::shared_ptr<OpenFolder>> openFolderIn(const std::shared_ptr<OpenFolder>& folder,
                                                     const std::string& name) const override;
    Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const override;
    Result<EntryInfo> inspectIn(const OpenFolder& folder, const std::string& name) const override;
    // Those the system's mount table lists.
    std::vector<EntryIdentity> mountPointsWithin(const OpenFolder& folder) const override;
    // The file access opens each page from folders of its own and checks it is the file found.
    std::shared_ptr<const void> holdForPage(const std::shared_ptr<OpenFolder>&) const override {
        return nullptr;
    }
};

}  // namespace quenvar
