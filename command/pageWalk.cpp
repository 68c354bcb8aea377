#include "command/pageWalk.h"

#include <algorithm>
#include <new>

#include "platform/pathSeparator.h"

namespace quenvar {
namespace {

// `name` in `folder`, as a path that starts as the folder's was given.
std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // A folder given with its separator ("site/", or "/") keeps it, without a second one.
    if (folder.back() == '/' || folder.back() == pathSeparator) return folder + name;
    return folder + pathSeparator + name;
}

// The name of an entry added to the path below the folder named while the entry is looked at.
class NameBelow {
  public:
    NameBelow(GlobPath& path, std::string_view name) : path_(path) {
        path_.push_back(globName(name));
    }
    ~NameBelow() { path_.pop_back(); }
    NameBelow(const NameBelow&) = delete;
    NameBelow& operator=(const NameBelow&) = delete;

  private:
    GlobPath& path_;
};

// What the walk found at `path` that comes with no file seen in a folder: a failure, or a page
// named on the command line.
FoundPage foundAt(std::string path, std::optional<Failure> failure) {
    return {std::move(path), std::move(failure), std::nullopt, nullptr, nullptr, {}};
}

// Where a folder holds a work tree of its own.
constexpr std::string_view workTreeEntry = ".git";

}  // namespace

bool PageWalk::walk(const std::vector<std::string>& paths,
                    const std::function<bool(FoundPage)>& found) {
    learnWhatMayRepeat(paths);
    for (const std::string& path : paths) {
        if (stop_.requested()) return false;
        const Result<EntryInfo> info = tree_.inspect(path, true);
        if (!info) {
            if (!found(foundAt(path, info.failure()))) return false;
            continue;
        }
        if (info->kind == EntryKind::folder) {
            if (!walkNamedFolder(path, found)) return false;
            continue;
        }
        // Anything else named is handed over as a page: converting it says what it is.
        if (info->kind == EntryKind::file && seenBefore(*info)) continue;
        if (!found(foundAt(path, std::nullopt))) return false;
    }
    for (auto& [page, info] : mountedPages_) {
        if (seenBefore(info)) continue;
        if (!found(std::move(page))) return false;
    }
    return true;
}

void PageWalk::learnWhatMayRepeat(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const Result<EntryInfo> info = tree_.inspect(path, true);
        if (!info) continue;
        mayRepeat_.insert(info->identity);
        if (info->kind != EntryKind::folder) continue;
        // Every mount point within every folder named, before any is walked: a file met early may
        // be shown again by a mount point met later.
        const Result<std::shared_ptr<OpenFolder>> folder = tree_.openFolder(path);
        if (!folder) continue;
        for (const EntryIdentity& point : tree_.mountPointsWithin(**folder)) {
            mayRepeat_.insert(point);
        }
    }
}

bool PageWalk::walkNamedFolder(const std::string& path,
                               const std::function<bool(FoundPage)>& found) {
    const Result<std::shared_ptr<OpenFolder>> folder = tree_.openFolder(path);
    if (!folder) return found(foundAt(path, folder.failure()));
    if (seenBefore((*folder)->info())) return true;
    Rules rules;
    if (ignores_) {
        Result<Rules> inFolder = ignores_->forFolder(path);
        if (!inFolder) return found(foundAt(path, inFolder.failure()));
        rules = std::move(*inFolder);
    }
    below_.clear();
    return walkFolder(path, *folder, std::move(rules), found);
}

bool PageWalk::walkFolder(const std::string& path, const std::shared_ptr<OpenFolder>& folder,
                          Rules rules, const std::function<bool(FoundPage)>& found) {
    if (stop_.requested()) return false;
    const EntryIdentity identity = folder->info().identity;
    // Reached again from within itself, through a mount point that the system did not list.
    if (std::find(onTheWay_.begin(), onTheWay_.end(), identity) != onTheWay_.end()) return true;
    onTheWay_.push_back(identity);
    const bool goesOn = walkEntries(path, folder, std::move(rules), found);
    onTheWay_.pop_back();
    return goesOn;
}

bool PageWalk::walkEntries(const std::string& path, const std::shared_ptr<OpenFolder>& folder,
                           Rules rules, const std::function<bool(FoundPage)>& found) {
    std::vector<FolderEntry> entries;
    try {
        Result<std::vector<FolderEntry>> listed = tree_.list(*folder);
        if (!listed) {
            const bool forMemory = listed.failure().reason == FailureReason::outOfMemory;
            return found(foundAt(
                path, forMemory ? Failure{FailureReason::folderTooLarge} : listed.failure()));
        }
        entries = std::move(*listed);
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    } catch (const std::bad_alloc&) {
        // A folder too large for the memory there is fails alone.
        return found(foundAt(path, Failure{FailureReason::folderTooLarge}));
    }
    // A work tree within another follows its own rules: the one around it does not look into it.
    const auto ownWorkTree = [](const FolderEntry& entry) { return entry.name == workTreeEntry; };
    if (ignores_ && !below_.empty() && std::any_of(entries.begin(), entries.end(), ownWorkTree)) {
        Result<Rules> own = ignores_->forFolder(path);
        if (!own) return found(foundAt(path, own.failure()));
        rules = std::move(*own);
    }
    const std::shared_ptr<const void> held = tree_.holdForPage(folder);
    for (const FolderEntry& entry : entries) {
        if (entry.name.starts_with('.')) continue;
        const bool isFolder = entry.kind == EntryKind::folder;
        if (!isFolder && entry.kind != EntryKind::file) continue;
        const NameBelow below(below_, entry.name);
        const std::string entryPath = pathIn(path, entry.name);
        const Result<bool> out = leftOut(entry, rules);
        if (!out) {
            if (!found(foundAt(entryPath, out.failure()))) return false;
            continue;
        }
        if (*out) continue;
        // Deeper than a page can be opened by its path: the walk goes no further.
        if (entryPath.size() > longestPath) {
            if (!found(foundAt(entryPath, Failure{FailureReason::badPath}))) {
                return false;
            }
            continue;
        }
        if (isFolder) {
            const Result<std::shared_ptr<OpenFolder>> inner =
                tree_.openFolderIn(folder, entry.name);
            if (!inner) {
                if (!found(foundAt(entryPath, inner.failure()))) return false;
                continue;
            }
            if (seenBefore((*inner)->info())) continue;
            if (!walkFolder(entryPath, *inner, rules ? rules->within(entry.name) : nullptr,
                            found)) {
                return false;
            }
            continue;
        }
        Result<EntryInfo> info = tree_.inspectIn(*folder, entry.name);
        // A link, a folder or anything else put in the place of the page since the listing.
        if (info && info->kind != EntryKind::file) info = Failure{FailureReason::changedMeanwhile};
        if (!info) {
            if (!found(foundAt(entryPath, info.failure()))) return false;
            continue;
        }
        // A page that is itself a mount point waits until the end: the file mounted there may be
        // met under its own name, where it can be replaced, which a mount point cannot.
        if (info->mountPoint) {
            mountedPages_.push_back(
                {{entryPath, std::nullopt, info->identity, held, folder, entry.name}, *info});
            continue;
        }
        if (seenBefore(*info)) continue;
        if (!found({entryPath, std::nullopt, info->identity, held, folder, entry.name})) {
            return false;
        }
    }
    return true;
}

Result<bool> PageWalk::leftOut(const FolderEntry& entry, const Rules& rules) const {
    const bool isFolder = entry.kind == EntryKind::folder;
    if (isFolder ? !selection_.goesInto(below_) : !selection_.isPage(below_)) return true;
    if (!rules) return false;
    return rules->ignores(entry.name, isFolder);
}

bool PageWalk::seenBefore(const EntryInfo& entry) {
    const bool fileWithNames = entry.kind == EntryKind::file && entry.links > 1;
    if (!fileWithNames && !mayRepeat_.contains(entry.identity)) return false;
    return !seen_.insert(entry.identity);
}

}  // namespace quenvar
