/*
 * Presents a Linux folder tree to a walk through descriptors. Each folder is opened relative to
 * the one that holds it, with O_NOFOLLOW, and its own info comes from fstat. Entries are listed
 * through a duplicate descriptor and inspected with statx relative to their folder. An entry's
 * kind comes from the listing's d_type where it is given, else from fstatat without following
 * links. Identities are device and inode pairs, which mountPointsWithin also returns for the mount
 * points that /proc/self/mountinfo lists below a folder.
 */
#include "platform/linux/linuxFileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIdentity.h"
#include "platform/linux/linuxOpenFolder.h"
#include "platform/linux/mountPoints.h"
#include "platform/linux/pageLocation.h"
#include "platform/linux/systemFailure.h"

namespace quenvar {
namespace {

using onLinux::descriptorOf;
using onLinux::FileDescriptor;
using onLinux::lastSystemFailure;
using onLinux::LinuxOpenFolder;

EntryKind kindOf(mode_t mode) {
    // Sockets, devices, pipes and anything else that is not a file, folder or link count as other.
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISDIR(mode)) return EntryKind::folder;
    if (S_ISLNK(mode)) return EntryKind::link;
    return EntryKind::other;
}

EntryInfo infoOf(const struct stat& info) {
    // stat gives no mount-root flag, so an entry looked at this way is never marked as a mount
    // point.
    return {kindOf(info.st_mode), onLinux::FileIdentity::of(info).entry(),
            static_cast<std::uint64_t>(info.st_nlink), false};
}

EntryInfo infoOf(const struct statx& info) {
    const EntryIdentity identity{::makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
    // The flag counts only when the mask says the kernel reported that attribute; otherwise the
    // entry is taken as no mount point.
    const bool mountPoint = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                            (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return {kindOf(info.stx_mode), identity, info.stx_nlink, mountPoint};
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
        // Some file systems leave d_type unknown, which costs a stat for each entry; an entry that
        // vanished or cannot be looked at is taken as other.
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

Result<std::shared_ptr<OpenFolder>> heldFolder(FileDescriptor opened) {
    struct stat info {};
    // If fstat fails, the descriptor closes when opened goes out of scope.
    if (::fstat(opened.get(), &info) != 0) return lastSystemFailure();
    return std::shared_ptr<OpenFolder>(
        std::make_shared<LinuxOpenFolder>(std::move(opened), infoOf(info)));
}

// Closes a folder listing when it goes.
struct FolderListing {
    // Null when fdopendir failed; the destructor then has nothing to close.
    DIR* folder;
    ~FolderListing() {
        if (folder != nullptr) ::closedir(folder);
    }
};

}  // namespace

Result<EntryInfo> LinuxFileTree::inspect(const std::string& path, bool followLinks) const {
    struct stat info {};
    const int found = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (found != 0) return lastSystemFailure();
    return infoOf(info);
}

Result<std::shared_ptr<OpenFolder>> LinuxFileTree::openFolder(const std::string& path) const {
    FileDescriptor opened(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen()) return lastSystemFailure();
    return heldFolder(std::move(opened));
}

Result<std::shared_ptr<OpenFolder>> LinuxFileTree::openFolderIn(
    const std::shared_ptr<OpenFolder>& folder, const std::string& name) const {
    // O_NOFOLLOW makes a link bearing the folder's name fail with ELOOP rather than be followed.
    FileDescriptor opened(::openat(descriptorOf(*folder), name.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.isOpen()) {
        // A link, or anything but a folder, where the listing showed a folder.
        if (errno == ELOOP || errno == ENOTDIR) return Failure{FailureReason::changedMeanwhile};
        return lastSystemFailure();
    }
    return heldFolder(std::move(opened));
}

Result<std::vector<FolderEntry>> LinuxFileTree::list(const OpenFolder& folder) const {
    // A listing of its own, so that the folder's descriptor stays for opening its entries.
    const int descriptor = ::fcntl(descriptorOf(folder), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return lastSystemFailure();
    const FolderListing listing{::fdopendir(descriptor)};
    if (listing.folder == nullptr) {
        const Failure failure = lastSystemFailure();
        ::close(descriptor);
        return failure;
    }
    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on error; only errno, cleared before each call,
        // tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(listing.folder);
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // An entry of unknown type is looked at through the duplicate, which still refers to the
        // same folder.
        entries.push_back({entry->d_name, kindOf(descriptor, *entry)});
    }
    if (errno != 0) return lastSystemFailure();
    return entries;
}

Result<EntryInfo> LinuxFileTree::inspectIn(const OpenFolder& folder,
                                           const std::string& name) const {
    struct statx info {};
    // Only the type, inode and link count are asked for, and the link is looked at itself rather
    // than followed.
    if (::statx(descriptorOf(folder), name.c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_NLINK, &info) != 0) {
        return lastSystemFailure();
    }
    return infoOf(info);
}

std::vector<EntryIdentity> LinuxFileTree::mountPointsWithin(const OpenFolder& folder) const {
    const std::string where = onLinux::currentPathOf(descriptorOf(folder));
    std::ifstream file("/proc/self/mountinfo");
    const std::string table{std::istreambuf_iterator<char>(file), {}};
    // An empty path, or an unreadable or empty mount table, gives no mount points rather than a
    // failure.
    if (where.empty() || table.empty()) return {};
    std::vector<EntryIdentity> found;
    // Mount points are matched by path first, then compared by identity. A point that cannot be
    // looked at is skipped.
    for (const std::string& point : onLinux::mountPointsWithin(table, where)) {
        struct stat info {};
        // Only what is mounted there is looked at: nothing is mounted on demand for it.
        if (::fstatat(AT_FDCWD, point.c_str(), &info, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0) {
            found.push_back(onLinux::FileIdentity::of(info).entry());
        }
    }
    return found;
}

}  // namespace quenvar
