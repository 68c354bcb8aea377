#include "platform/linux/metadata.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

constexpr mode_t specialPermissions = S_ISUID | S_ISGID;

// The names of an open file's extended attributes; none where the file system has none.
Result<std::vector<std::string>> attributeNames(int file) {
    const ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return std::vector<std::string>{};
    if (size < 0) return lastSystemFailure();
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::flistxattr(file, list.data(), list.size());
    if (got < 0) return lastSystemFailure();
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        names.emplace_back(list.data() + at);
        at += names.back().size() + 1;
    }
    return names;
}

// Makes the extended attributes of `onto` those of `from`: the ones `from` lacks are removed
// first, then every one of `from` is copied.
std::optional<Failure> copyExtendedAttributes(int from, int onto) {
    const Result<std::vector<std::string>> names = attributeNames(from);
    if (!names) return names.failure();
    const Result<std::vector<std::string>> present = attributeNames(onto);
    if (!present) return present.failure();
    for (const std::string& name : *present) {
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(onto, name.c_str()) != 0) {
            return lastSystemFailure();
        }
    }
    for (const std::string& name : *names) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) return lastSystemFailure();
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(onto, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return lastSystemFailure();
        }
    }
    return std::nullopt;
}

bool hasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
    return (data[static_cast<std::size_t>(capability / 32)].effective &
            (1u << (capability % 32))) != 0;
}

bool isMemberOf(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 &&
           std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

std::optional<Failure> carryOverMetadata(int from, int onto) {
    struct stat page {
    }, made{};
    if (::fstat(from, &page) != 0 || ::fstat(onto, &made) != 0) return lastSystemFailure();
    // The owner goes first, since changing it clears the special permissions. In a folder that
    // gives new files its own group, the group differs even where the owner is this user.
    if ((page.st_uid != made.st_uid || page.st_gid != made.st_gid) &&
        ::fchown(onto, page.st_uid, page.st_gid) != 0) {
        return lastSystemFailure();
    }
    if (::fchmod(onto, page.st_mode & 07777) != 0) return lastSystemFailure();
    if (auto failed = copyExtendedAttributes(from, onto)) return failed;
    // The system drops some permissions silently, as the set-group-ID one for a group the user
    // is not in.
    if (::fstat(onto, &made) != 0) return lastSystemFailure();
    if (made.st_uid != page.st_uid || made.st_gid != page.st_gid ||
        (made.st_mode & 07777) != (page.st_mode & 07777)) {
        return Failure{FailureReason::permissionDenied};
    }
    return std::nullopt;
}

bool canKeepSpecialPermissions(const struct stat& info) {
    // What a write by a user without the right to keep them clears.
    mode_t cleared = info.st_mode & S_ISUID;
    const bool member = isMemberOf(info.st_gid);
    if ((info.st_mode & S_ISGID) != 0 && ((info.st_mode & S_IXGRP) != 0 || !member)) {
        cleared |= S_ISGID;
    }
    if (cleared == 0 || hasCapability(CAP_FSETID)) return true;
    // Only the owner may set them again, and the set-group-ID one only for a group of theirs.
    const bool owner = info.st_uid == ::geteuid() || hasCapability(CAP_FOWNER);
    return owner && ((cleared & S_ISGID) == 0 || member);
}

std::optional<Failure> restoreSpecialPermissions(int file, mode_t mode) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return lastSystemFailure();
    const mode_t missing = mode & specialPermissions & ~info.st_mode;
    if (missing != 0 && ::fchmod(file, (info.st_mode & 07777) | missing) != 0) {
        return lastSystemFailure();
    }
    return std::nullopt;
}

}  // namespace quenvar::onLinux
