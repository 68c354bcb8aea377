#pragma once

#include <cstdint>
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
};

struct FolderEntry {
    std::string name;
    EntryKind kind;
};

// The folders and files a command walks through, found by path. No member throws.
class FileTree {
  public:
    virtual ~FileTree() = default;

    // What `path` names: with `followLinks`, the file or folder a symbolic link leads to, else the
    // link itself.
    virtual Result<EntryInfo> inspect(const std::string& path, bool followLinks) const = 0;
    // The entries of a folder, in no particular order, without "." and "..".
    virtual Result<std::vector<FolderEntry>> list(const std::string& folder) const = 0;
};

}  // namespace quenvar
