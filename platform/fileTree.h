#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/failure.h"
#include "platform/entryIdentity.h"

namespace quenvar {

// What a name in a folder stands for, as far as a walk through folders cares.
enum class EntryKind { file, folder, link, other };

struct EntryInfo {
    EntryKind kind;
    EntryIdentity identity;
    std::uint64_t links;  // how many names the file has
    bool mountPoint;      // a file system, or a file of one, is mounted there
};

struct FolderEntry {
    std::string name;
    EntryKind kind;
};

// A folder held open while a walk goes through it. What is in it is found from the folder held,
// never by its path again: another user may since have put a link in the place of a folder on
// its way.
class OpenFolder {
  public:
    virtual ~OpenFolder() = default;
    // The folder itself, as it was opened.
    virtual const EntryInfo& info() const = 0;
};

// The folders and files a command walks through. No member throws but std::bad_alloc.
class FileTree {
  public:
    virtual ~FileTree() = default;

    // What `path` names: with `followLinks`, the file or folder a symbolic link leads to, else the
    // link itself.
    virtual Result<EntryInfo> inspect(const std::string& path, bool followLinks) const = 0;

    // The folder `path` names, symbolic links followed, as for any path the user names.
    virtual Result<std::shared_ptr<OpenFolder>> openFolder(const std::string& path) const = 0;
    // The folder `name` in `folder`, never through a link: a name that holds no folder any more,
    // a link or a file put in its place, fails with changedMeanwhile. The folder opened keeps
    // `folder` held.
    virtual Result<std::shared_ptr<OpenFolder>> openFolderIn(
        const std::shared_ptr<OpenFolder>& folder, const std::string& name) const = 0;
    // The entries of an open folder, in no particular order, without "." and "..".
    virtual Result<std::vector<FolderEntry>> list(const OpenFolder& folder) const = 0;
    // What `name` in `folder` is now, a link itself rather than what it leads to.
    virtual Result<EntryInfo> inspectIn(const OpenFolder& folder,
                                        const std::string& name) const = 0;

    // The files and folders within `folder`, itself included, on which a file system is mounted:
    // the one way a folder, or a file with a single name, can be reached twice by a walk that
    // follows no link. Empty where the system cannot tell.
    virtual std::vector<EntryIdentity> mountPointsWithin(const OpenFolder& folder) const = 0;

    // What must stay held while a page found in `folder` is converted: where the file access
    // reaches a page by its path until the end, the folders on its way, so that no other program
    // can move them or put a link in their place meanwhile; nothing where it works through
    // descriptors of its own once it has checked that the page is the file found.
    virtual std::shared_ptr<const void> holdForPage(
        const std::shared_ptr<OpenFolder>& folder) const = 0;
};

}  // namespace quenvar
