#include "platform/posix/posixFileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/fileIdentity.h"
#include "platform/posix/systemFailure.h"

namespace quenvar {
namespace {

using posix::lastSystemFailure;

EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::folder;
    if (S_ISLNK(mode)) return EntryKind::link;
    return EntryKind::other;
}

// What a folder's entry is, from the folder's listing where it says, else from the entry.
EntryKind kindOf(int folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return EntryKind::file;
        case DT_DIR:
            return EntryKind::folder;
        case DT_LNK:
            return EntryKind::link;
        case DT_UNKNOWN: {
            struct stat info {};
            if (::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                return EntryKind::other;
            }
            return kindOf(info.st_mode);
        }
        default:
            return EntryKind::other;
    }
}

// Closes a listed folder when it goes.
struct FolderListing {
    DIR* folder;
    ~FolderListing() {
        if (folder != nullptr) ::closedir(folder);
    }
};

}  // namespace

Result<EntryInfo> PosixFileTree::inspect(const std::string& path, bool followLinks) const {
    struct stat info {};
    const int found = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (found != 0) return lastSystemFailure();
    return EntryInfo{kindOf(info.st_mode), posix::FileIdentity::of(info).entry(),
                     static_cast<std::uint64_t>(info.st_nlink)};
}

Result<std::vector<FolderEntry>> PosixFileTree::list(const std::string& folder) const {
    const FolderListing listing{::opendir(folder.c_str())};
    if (listing.folder == nullptr) return lastSystemFailure();
    const int descriptor = ::dirfd(listing.folder);
    std::vector<FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing.folder);
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        entries.push_back({entry->d_name, kindOf(descriptor, *entry)});
    }
    if (errno != 0) return lastSystemFailure();
    return entries;
}

}  // namespace quenvar
