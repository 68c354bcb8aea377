#include "platform/posix/metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace quenvar::posix {
namespace {

// The names of a file's extended attributes; none where the file system has none.
std::optional<std::vector<std::string>> attributeNames(const std::string& path) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return std::vector<std::string>{};
    if (size < 0) return std::nullopt;
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::listxattr(path.c_str(), list.data(), list.size());
    if (got < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        names.emplace_back(list.data() + at);
        at += names.back().size() + 1;
    }
    return names;
}

bool copyExtendedAttributes(const std::string& from, int onto) {
    const std::optional<std::vector<std::string>> names = attributeNames(from);
    if (!names) return false;
    for (const std::string& name : *names) {
        const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(onto, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool carryOverMetadata(const std::string& original, const struct stat& info, int onto) {
    // The owner goes first, since changing it clears the set-user and set-group bits.
    const bool sameOwner = info.st_uid == ::geteuid() && info.st_gid == ::getegid();
    if (!sameOwner && ::fchown(onto, info.st_uid, info.st_gid) != 0) return false;
    if (::fchmod(onto, info.st_mode & 07777) != 0) return false;
    return copyExtendedAttributes(original, onto);
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace quenvar::posix
