#include "platform/posixFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quenvar {
namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int maxLinkHops = 40;

class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Takes charge of a descriptor opened later, in place of none.
    void adopt(int descriptor) { descriptor_ = descriptor; }
    // Closes now and says whether the system accepted every pending write.
    bool close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0;
    }

  private:
    int descriptor_;
};

// Reads until `size` bytes are in or the file ends; the count read, or -1 on an error.
ssize_t readFully(int descriptor, char* into, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t count = ::read(descriptor, into + filled, size - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -1;
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(filled);
}

bool writeFully(int descriptor, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return true;
}

bool writeParts(int descriptor, std::span<const std::string_view> parts) {
    off_t offset = 0;
    for (const std::string_view part : parts) {
        if (!writeFully(descriptor, part, offset)) return false;
        offset += static_cast<off_t>(part.size());
    }
    return true;
}

off_t totalSize(std::span<const std::string_view> parts) {
    return std::accumulate(
        parts.begin(), parts.end(), off_t{0},
        [](off_t sum, std::string_view part) { return sum + static_cast<off_t>(part.size()); });
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a path finally names: symbolic links are followed so that a link stays a link
// and its target is the file rewritten. The target need not exist.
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

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool syncFolder(const std::string& folder) {
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen()) return false;
    // Some file systems cannot sync a folder; they have nothing more to write.
    return ::fsync(directory.get()) == 0 || errno == EINVAL;
}

// The replacement being written, for the signal handler below; empty when there is none.
char pendingReplacement[PATH_MAX];
volatile std::sig_atomic_t hasPendingReplacement = 0;

constexpr std::array<int, 3> terminatingSignals = {SIGHUP, SIGINT, SIGTERM};

extern "C" void removePendingReplacementAndEnd(int signal) {
    if (hasPendingReplacement) ::unlink(pendingReplacement);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A new file beside the one it will replace, removed again unless it was renamed over it, also
// when the program is ended by a signal while the file is being written.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::string& folder) : path_(folder + "/.quenvar-XXXXXX") {
        if (path_.size() >= sizeof pendingReplacement) {
            errno = ENAMETOOLONG;
            return;
        }
        struct sigaction removal {};
        removal.sa_handler = removePendingReplacementAndEnd;
        for (std::size_t i = 0; i < terminatingSignals.size(); ++i) {
            ::sigaction(terminatingSignals[i], &removal, &previousActions_[i]);
        }
        // A signal that comes while the file is created waits until the handler knows its name.
        sigset_t terminating, previousMask;
        ::sigemptyset(&terminating);
        for (const int signal : terminatingSignals) ::sigaddset(&terminating, signal);
        ::sigprocmask(SIG_BLOCK, &terminating, &previousMask);
        file_.adopt(::mkostemp(path_.data(), O_CLOEXEC));
        const int creationError = errno;
        if (file_.isOpen()) {
            std::memcpy(pendingReplacement, path_.c_str(), path_.size() + 1);
            hasPendingReplacement = 1;
        }
        ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        errno = creationError;
    }
    ~ReplacementFile() {
        if (hasPendingReplacement) ::unlink(path_.c_str());
        hasPendingReplacement = 0;
        if (path_.size() >= sizeof pendingReplacement) return;
        for (std::size_t i = 0; i < terminatingSignals.size(); ++i) {
            ::sigaction(terminatingSignals[i], &previousActions_[i], nullptr);
        }
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool created() const { return hasPendingReplacement; }
    int descriptor() const { return file_.get(); }

    bool finish() { return ::fsync(file_.get()) == 0 && file_.close(); }
    bool renameOnto(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        hasPendingReplacement = 0;
        return true;
    }

  private:
    std::string path_;
    FileDescriptor file_{-1};
    std::array<struct sigaction, terminatingSignals.size()> previousActions_{};
};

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

// Copies every extended attribute (which carry the access control lists) of `from` to `onto`.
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

// Gives the new file the old one's owner, group, permissions and extended attributes. The owner
// goes first, since changing it clears the set-user and set-group bits.
bool carryOverMetadata(const std::string& original, const struct stat& info, int onto) {
    const bool sameOwner = info.st_uid == ::geteuid() && info.st_gid == ::getegid();
    if (!sameOwner && ::fchown(onto, info.st_uid, info.st_gid) != 0) return false;
    if (::fchmod(onto, info.st_mode & 07777) != 0) return false;
    return copyExtendedAttributes(original, onto);
}

// The last resort: overwrites the file itself. Its new size is reserved on disk first, so that a
// full disk is found before any old byte is overwritten.
bool rewriteInPlace(const std::string& target, std::span<const std::string_view> parts) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const off_t newSize = totalSize(parts);
    if (newSize > info.st_size && ::posix_fallocate(file.get(), 0, newSize) != 0) {
        (void)::ftruncate(file.get(), info.st_size);
        return false;
    }
    return writeParts(file.get(), parts) && ::ftruncate(file.get(), newSize) == 0 &&
           ::fsync(file.get()) == 0 && file.close();
}

}  // namespace

std::optional<std::string> PosixFileAccess::readWhole(const std::string& path) {
    // Without blocking: opening a FIFO must not wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    try {
        std::string content(static_cast<std::size_t>(info.st_size), '\0');
        const ssize_t count = readFully(file.get(), content.data(), content.size());
        if (count < 0) return std::nullopt;
        if (static_cast<std::size_t>(count) < content.size()) {
            content.resize(static_cast<std::size_t>(count));
            return content;
        }
        // The file may have grown since it was measured: read on to its end.
        std::array<char, 65536> chunk;
        for (ssize_t more; (more = readFully(file.get(), chunk.data(), chunk.size())) != 0;) {
            if (more < 0) return std::nullopt;
            content.append(chunk.data(), static_cast<std::size_t>(more));
        }
        return content;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

bool PosixFileAccess::replaceWhole(const std::string& path,
                                   std::span<const std::string_view> parts) {
    if (path.empty()) return false;
    const std::string target = finalTarget(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists) {
        if (!S_ISREG(info.st_mode)) return false;
        // A file with no write bit at all is read-only for everybody, root included.
        if ((info.st_mode & 0222) == 0) return false;
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
        // Replacing the file would part it from its other names.
        if (info.st_nlink > 1) return rewriteInPlace(target, parts);
    }

    const std::string folder = folderOf(target);
    ReplacementFile replacement(folder);
    if (!replacement.created()) {
        const bool folderRefuses = errno == EACCES || errno == EPERM;
        return exists && folderRefuses && rewriteInPlace(target, parts);
    }
    if (!writeParts(replacement.descriptor(), parts)) return false;
    if (exists ? !carryOverMetadata(target, info, replacement.descriptor())
               : ::fchmod(replacement.descriptor(), creationMode()) != 0) {
        // What the new file cannot take over, the file itself still has.
        return rewriteInPlace(target, parts);
    }
    return replacement.finish() && replacement.renameOnto(target) && syncFolder(folder);
}

}  // namespace quenvar
