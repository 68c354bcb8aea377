#pragma once

#include <shared_mutex>

#include "command/forwardingFileTree.h"

namespace quenvar {

// The walk's tree, in a run whose batches of pages hold files open: a folder that cannot be
// opened or listed because no more files may be open is tried once more, once no batch holds
// the turns (`turns`, held shared by each batch while its pages are open): waiting frees what
// the pages held.
class TreeWaitingForOpenFiles final : public ForwardingFileTree {
  public:
    TreeWaitingForOpenFiles(const FileTree& tree, std::shared_mutex& turns)
        : ForwardingFileTree(tree), turns_(turns) {}

    Result<std::shared_ptr<OpenFolder>> openFolder(const std::string& path) const override;
    Result<std::shared_ptr<OpenFolder>> openFolderIn(const std::shared_ptr<OpenFolder>& folder,
                                                     const std::string& name) const override;
    Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const override;

  private:
    std::shared_mutex& turns_;
};

}  // namespace quenvar
