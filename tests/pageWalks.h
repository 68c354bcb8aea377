#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command/forwardingFileTree.h"
#include "command/pageWalk.h"
#include "platform/fileTree.h"

namespace quenvar::testing {

// The platform's tree, through which a test acts as another program would at a chosen step: once
// the walk has listed the folder `listed`.
class TreeActingAfterListing final : public ForwardingFileTree {
  public:
    TreeActingAfterListing(const FileTree& tree, EntryIdentity listed, std::function<void()> act)
        : ForwardingFileTree(tree), listed_(listed), act_(std::move(act)) {}

    Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const override {
        Result<std::vector<FolderEntry>> entries = tree_.list(folder);
        ++listings;
        if (act_ && folder.info().identity == listed_) std::exchange(act_, {})();
        return entries;
    }

    mutable int listings = 0;

  private:
    EntryIdentity listed_;
    mutable std::function<void()> act_;
};

// What a walk from `paths` finds, each path less `prefix`: pages as they are, failures marked with
// their reason ("changed " where another program changed what a listing showed, "no memory "
// where memory ran out, "too large " for a folder that memory could not list, else "failed ").
inline std::vector<std::string> walkedPaths(const FileTree& tree,
                                            const std::vector<std::string>& paths,
                                            const std::string& prefix,
                                            const std::vector<std::string>& includes = {},
                                            const std::vector<std::string>& excludes = {},
                                            const IgnoreRules* ignores = nullptr) {
    std::vector<std::string> found;
    StopRequest stop;
    PageWalk(tree, PageSelection(includes, excludes), stop, ignores)
        .walk(paths, [&](FoundPage page) {
            std::string path = page.path.substr(prefix.size());
            if (page.failure) {
                switch (page.failure->reason) {
                    case FailureReason::changedMeanwhile:
                        path = "changed " + path;
                        break;
                    case FailureReason::outOfMemory:
                        path = "no memory " + path;
                        break;
                    case FailureReason::folderTooLarge:
                        path = "too large " + path;
                        break;
                    default:
                        path = "failed " + path;
                }
            }
            found.push_back(path);
            return true;
        });
    return found;
}

}  // namespace quenvar::testing
