#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command/pageNames.h"
#include "platform/fileTree.h"

namespace quenvar {

// What the walk found: a page to convert, or a path it could not look into and why. A page met in
// a folder comes with the file the walk saw there; one named on the command line, whose links
// are followed, comes without.
struct FoundPage {
    std::string path;
    std::optional<Failure> failure;
    std::optional<EntryIdentity> identity;
};

// Finds the pages that the paths named on the command line stand for, in a fixed order: the
// paths in the order given, and in each folder its entries sorted by name, each folder's pages
// and folders in that one order. A named path is taken whatever its name, symbolic links
// followed; in folders, hidden entries (their names start with ".") and symbolic links are left
// out. A file reached twice, by two paths or two names, is found once.
class PageWalk {
  public:
    PageWalk(const FileTree& tree, PageNames names) : tree_(tree), names_(std::move(names)) {}

    // Calls `found` for each page and each failure, in order, until it returns false; whether the
    // walk went to its end.
    bool walk(const std::vector<std::string>& paths, const std::function<bool(FoundPage)>& found);

  private:
    bool walkFolder(const std::string& folder, const std::function<bool(FoundPage)>& found);
    // Whether the file was found before; remembers it.
    bool seenBefore(const EntryInfo& file);

    const FileTree& tree_;
    PageNames names_;
    // Files already found. Where only one path is named, a file with a single name cannot be
    // reached twice, and is not remembered, so that a large tree takes little memory.
    bool rememberEveryFile_ = false;
    std::set<EntryIdentity> seen_;
};

}  // namespace quenvar
