#include "platform/posix/pageLocation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/posix/systemFailure.h"

namespace quenvar::posix {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int maxLinkHops = 40;

struct Split {
    std::string folder;
    std::string name;
};

Split split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    Split parts{".", path};
    if (slash != std::string::npos) {
        parts = {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
    }
    // A path that ends in a slash names its folder.
    if (parts.name.empty()) parts.name = ".";
    return parts;
}

// What the symbolic link `name` in `folder` points to; empty when it is no link (any more).
std::string linkTarget(int folder, const std::string& name) {
    std::vector<char> target(PATH_MAX);
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    return {target.data(), static_cast<std::size_t>(length)};
}

}  // namespace

Result<PageLocation> openPage(const std::string& path) {
    if (path.empty()) return Failure{FailureReason::missing};
    // Each step looks its path up from the folder the last link stood in.
    FileDescriptor from;
    std::string next = path;
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        Split parts = split(next);
        const int start = from.isOpen() ? from.get() : AT_FDCWD;
        FileDescriptor folder(
            ::openat(start, parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen()) return lastSystemFailure();
        FileDescriptor file(::openat(folder.get(), parts.name.c_str(),
                                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (file.isOpen()) {
            struct stat info {};
            if (::fstat(file.get(), &info) != 0) return lastSystemFailure();
            if (!S_ISREG(info.st_mode)) return Failure{FailureReason::notAFile};
            return PageLocation{std::move(folder), std::move(parts.name), std::move(file)};
        }
        // Another program holds a lease on the page, as another run of Quenvar rewriting it does.
        if (errno == EWOULDBLOCK) return Failure{FailureReason::lockedByAnother};
        if (errno != ELOOP) return lastSystemFailure();
        // The name is a symbolic link: on to what it points to. Should it have stopped being one
        // meanwhile, the same name is tried again.
        const std::string target = linkTarget(folder.get(), parts.name);
        next = target.empty() ? parts.name : target;
        from = std::move(folder);
    }
    return Failure{FailureReason::badPath};
}

std::string currentPathOf(int folder) {
    std::vector<char> path(PATH_MAX);
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    return {path.data(), static_cast<std::size_t>(length)};
}

}  // namespace quenvar::posix
