/*
 * Tells files apart and checks whether a name in a folder still leads to a file this program read
 * or holds open, using only what stat reports. Device and inode identify the file, while size and
 * nanosecond modification time stand for its content. Both name checks look the name up without
 * following a link, so a link put in the name's place is judged as itself. removeOwnFile unlinks
 * only after such a check.
 */
#include "platform/linux/fileIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {

FileIdentity FileIdentity::of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

Result<FileIdentity> FileIdentity::of(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return lastSystemFailure();
    return of(info);
}

bool FileIdentity::sameFileAs(const struct stat& info) const {
    return info.st_dev == device && info.st_ino == inode;
}

EntryIdentity FileIdentity::entry() const {
    return {static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)};
}

bool FileIdentity::unchangedIn(const struct stat& info) const {
    return info.st_size == size && info.st_mtim.tv_sec == modified.tv_sec &&
           info.st_mtim.tv_nsec == modified.tv_nsec;
}

std::optional<Failure> nameHoldsFileRead(int folder, const std::string& name,
                                         const FileIdentity& read) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // A name gone between the read and now counts as the page changed, not as a system
        // failure.
        if (errno == ENOENT) return Failure{FailureReason::changedMeanwhile};
        return lastSystemFailure();
    }
    // A link is let through here and then judged by its own device and inode.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return Failure{FailureReason::notAFile};
    if (!read.sameFileAs(info) || !read.unchangedIn(info)) {
        return Failure{FailureReason::changedMeanwhile};
    }
    return std::nullopt;
}

bool nameHoldsOpenFile(int folder, const std::string& name, int file) {
    struct stat named {
    }, opened{};
    // Any failed lookup yields false, so removeOwnFile then removes nothing.
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(file, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

void removeOwnFile(int folder, const std::string& name, int file) {
    if (nameHoldsOpenFile(folder, name, file)) ::unlinkat(folder, name.c_str(), 0);
}

}  // namespace quenvar::onLinux
