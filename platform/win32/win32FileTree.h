#pragma once

#include "platform/fileTree.h"

namespace quenvar {

// Folders and files on Windows, as a walk sees them: symbolic links and junctions are links; a
// file's identity is its volume's serial number and its file index. Plain Win32 opens nothing
// relative to a folder held open, so each folder on the way is held open without letting it be
// deleted, which keeps it from being moved or renamed too: the paths of what is in it, looked up
// from the path of the folder as it was opened, lead nowhere else while it is held.
class Win32FileTree final : public FileTree {
  public:
    Result<EntryInfo> inspect(const std::string& path, bool followLinks) const override;
    Result<std::shared_ptr<OpenFolder>> openFolder(const std::string& path) const override;
    Result<std::shared_ptr<OpenFolder>> openFolderIn(const std::shared_ptr<OpenFolder>& folder,
                                                     const std::string& name) const override;
    Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const override;
    Result<EntryInfo> inspectIn(const OpenFolder& folder, const std::string& name) const override;
    // Volumes are mounted on junctions, which are links to the walk.
    std::vector<EntryIdentity> mountPointsWithin(const OpenFolder&) const override { return {}; }
    // The file access finds and replaces a page by its path until the end: the folders on its
    // way stay held until then.
    std::shared_ptr<const void> holdForPage(
        const std::shared_ptr<OpenFolder>& folder) const override {
        return folder;
    }
};

}  // namespace quenvar
