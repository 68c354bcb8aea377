#include "platform/linux/pageLocation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/linux/fileIo.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int maxLinkHops = 40;

struct Split {
    std::string folder;
    std::string name;
};

Split split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const bool inFolder = slash != std::string::npos;
    std::string folder = !inFolder ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = inFolder ? path.substr(slash + 1) : path;
    // A path that ends in a slash names its folder.
    return {std::move(folder), name.empty() ? std::string(".") : std::move(name)};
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
    const ssize_t length = ::readlink(openFilePath(folder).c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    return {path.data(), static_cast<std::size_t>(length)};
}

}  // namespace quenvar::onLinux
