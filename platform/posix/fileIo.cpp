#include "platform/posix/fileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "platform/posix/fileDescriptor.h"

namespace quenvar::posix {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int maxLinkHops = 40;

constexpr std::size_t copyBufferSize = 64 * 1024;

}  // namespace

ssize_t readAt(int descriptor, char* into, std::size_t size, off_t offset) {
    for (;;) {
        const ssize_t count = ::pread(descriptor, into, size, offset);
        if (count >= 0 || errno != EINTR) return count;
    }
}

bool writeFully(int descriptor, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A write that takes nothing without an error would never end.
            if (count == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return true;
}

bool copyContent(int from, int to, off_t size) {
    std::array<char, copyBufferSize> buffer;
    for (off_t offset = 0; offset < size;) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - offset, buffer.size()));
        const ssize_t count = readAt(from, buffer.data(), wanted, offset);
        if (count <= 0) {
            // The source ended before the size it had when the copy began.
            if (count == 0) errno = EIO;
            return false;
        }
        if (!writeFully(to, {buffer.data(), static_cast<std::size_t>(count)}, offset)) {
            return false;
        }
        offset += count;
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen()) return false;
    // Some file systems cannot sync a folder; they have nothing more to write.
    return ::fsync(directory.get()) == 0 || errno == EINVAL;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string finalTarget(std::string path) {
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) +
                               1);
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return path;
        const std::string next(link.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folderOf(path) + "/" + next;
    }
    return path;
}

}  // namespace quenvar::posix
