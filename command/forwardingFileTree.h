#pragma once

#include "platform/fileTree.h"

namespace quenvar {

// A tree that passes every call on to another: the base of one that changes a few of them.
class ForwardingFileTree : public FileTree {
  public:
    explicit ForwardingFileTree(const FileTree& tree) : tree_(tree) {}

    Result<EntryInfo> inspect(const std::string& path, bool followLinks) const override {
        return tree_.inspect(path, followLinks);
    }
    Result<std::shared_ptr<OpenFolder>> openFolder(const std::string& path) const override {
        return tree_.openFolder(path);
    }
    Result<std::shared_ptr<OpenFolder>> openFolderIn(const std::shared_ptr<OpenFolder>& folder,
                                                     const std::string& name) const override {
        return tree_.openFolderIn(folder, name);
    }
    Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const override {
        return tree_.list(folder);
    }
    Result<EntryInfo> inspectIn(const OpenFolder& folder, const std::string& name) const override {
        return tree_.inspectIn(folder, name);
    }
    std::vector<EntryIdentity> mountPointsWithin(const OpenFolder& folder) const override {
        return tree_.mountPointsWithin(folder);
    }
    std::shared_ptr<const void> holdForPage(
        const std::shared_ptr<OpenFolder>& folder) const override {
        return tree_.holdForPage(folder);
    }

  protected:
    const FileTree& tree_;
};

}  // namespace quenvar
