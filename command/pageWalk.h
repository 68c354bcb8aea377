#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/identitySet.h"
#include "command/pageSelection.h"
#include "command/stopRequest.h"
#include "platform/fileTree.h"
#include "platform/ignoreRules.h"

namespace quenvar {

// What the walk found: a page to convert, or a path it could not look into and why. A page met in
// a folder comes with the file the walk saw there, the folder it holds it in and its name there,
// from which it is opened (FileAccess::openFound), and with what must stay held while it is
// converted (FileTree::holdForPage); one named on the command line, whose links are followed,
// comes without.
struct FoundPage {
    std::string path;
    std::optional<Failure> failure;
    std::optional<EntryIdentity> identity;
    std::shared_ptr<const void> held;
    std::shared_ptr<OpenFolder> folder;
    std::string name;
};

// Finds the pages that the paths named on the command line stand for, in a fixed order: the
// paths in the order given, and in each folder its entries sorted by name, each folder's pages
// and folders in that one order. A named path is taken whatever its name, symbolic links
// followed; in folders, hidden entries (their names start with ".") and symbolic links are left
// out, and so is what the selection does not take, and, with ignore rules, what the work tree
// ignores; a page on which a file is mounted comes after all others. Each folder is opened from the
// one that holds it and each page looked at from its folder, so that a link put on the way after a
// folder was listed is met as a link: that page or folder fails as changed by another program, and
// what the link leads to is never found. A file or folder reached twice, by two paths, two names or
// two mount points, is found once. A stop requested is seen between two folders.
class PageWalk {
  public:
    PageWalk(const FileTree& tree, PageSelection selection, StopRequest& stop,
             const IgnoreRules* ignores = nullptr)
        : tree_(tree), selection_(std::move(selection)), stop_(stop), ignores_(ignores) {}

    // Calls `found` for each page and each failure, in order, until it returns false; whether the
    // walk went to its end. A folder whose listing cannot get the memory it needs fails alone;
    // other allocations that fail throw std::bad_alloc.
    bool walk(const std::vector<std::string>& paths, const std::function<bool(FoundPage)>& found);

  private:
    using Rules = std::shared_ptr<const FolderIgnoreRules>;

    bool walkNamedFolder(const std::string& path, const std::function<bool(FoundPage)>& found);
    bool walkFolder(const std::string& path, const std::shared_ptr<OpenFolder>& folder, Rules rules,
                    const std::function<bool(FoundPage)>& found);
    bool walkEntries(const std::string& path, const std::shared_ptr<OpenFolder>& folder,
                     Rules rules, const std::function<bool(FoundPage)>& found);
    // Whether the entry is left out by the selection or the rules; a failure to tell is found.
    Result<bool> leftOut(const FolderEntry& entry, const Rules& rules) const;
    // Remembers what of the paths given may be reached twice.
    void learnWhatMayRepeat(const std::vector<std::string>& paths);
    // Whether the file or folder was found before; remembers it.
    bool seenBefore(const EntryInfo& entry);

    const FileTree& tree_;
    PageSelection selection_;
    StopRequest& stop_;
    const IgnoreRules* ignores_;
    // The path below the folder named of the entry looked at, as the selection matches it.
    GlobPath below_;
    // A walk that follows no link can reach a file or folder twice only where it was named, where
    // a file system is mounted (a bind mount shows a folder or a file in a second place), or where
    // a file has several names: those are remembered, and the folders on the way to where the
    // walk is, against a loop that no mount point showed. Other files and folders are not, so
    // that a large tree takes little memory.
    IdentitySet mayRepeat_;
    IdentitySet seen_;
    std::vector<EntryIdentity> onTheWay_;
    std::vector<std::pair<FoundPage, EntryInfo>> mountedPages_;
};

}  // namespace quenvar
