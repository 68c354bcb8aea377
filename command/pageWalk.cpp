#include "command/pageWalk.h"

#include <algorithm>

#include "pathSeparator.h"

namespace quenvar {
namespace {

// `name` in `folder`, as a path that starts as the folder's was given.
std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // A folder given with its separator ("site/", or "/") keeps it, without a second one.
    if (folder.back() == '/' || folder.back() == pathSeparator) return folder + name;
    return folder + pathSeparator + name;
}

}  // namespace

bool PageWalk::walk(const std::vector<std::string>& paths,
                    const std::function<bool(FoundPage)>& found) {
    rememberEveryFile_ = paths.size() > 1;
    for (const std::string& path : paths) {
        const Result<EntryInfo> info = tree_.inspect(path, true);
        if (!info) {
            if (!found({path, info.failure(), std::nullopt})) return false;
            continue;
        }
        if (info->kind == EntryKind::folder) {
            if (!walkFolder(path, found)) return false;
            continue;
        }
        // Anything else named is handed over as a page: converting it says what it is.
        if (info->kind == EntryKind::file && seenBefore(*info)) continue;
        if (!found({path, std::nullopt, std::nullopt})) return false;
    }
    return true;
}

bool PageWalk::walkFolder(const std::string& folder, const std::function<bool(FoundPage)>& found) {
    Result<std::vector<FolderEntry>> listed = tree_.list(folder);
    if (!listed) return found({folder, listed.failure(), std::nullopt});
    std::vector<FolderEntry>& entries = *listed;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& entry : entries) {
        if (entry.name.starts_with('.')) continue;
        const std::string path = pathIn(folder, entry.name);
        if (entry.kind == EntryKind::folder) {
            if (!walkFolder(path, found)) return false;
            continue;
        }
        if (entry.kind != EntryKind::file || !names_.isPage(entry.name)) continue;
        const Result<EntryInfo> info = tree_.inspect(path, false);
        if (!info) {
            if (!found({path, info.failure(), std::nullopt})) return false;
            continue;
        }
        // Replaced by something else since the folder was read.
        if (info->kind != EntryKind::file) continue;
        if (seenBefore(*info)) continue;
        if (!found({path, std::nullopt, info->identity})) return false;
    }
    return true;
}

bool PageWalk::seenBefore(const EntryInfo& file) {
    if (!rememberEveryFile_ && file.links < 2) return false;
    return !seen_.insert(file.identity).second;
}

}  // namespace quenvar
