#include "platform/posix/fileIo.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/posix/fileDescriptor.h"

namespace quenvar::posix {
namespace {

constexpr std::size_t copyBufferSize = 64 * 1024;

constexpr std::string_view nameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t randomLetters = 6;
// As many names as the system's own temporary files try.
constexpr int nameAttempts = 100;

std::string uniqueName(std::string_view prefix) {
    std::array<unsigned char, randomLetters> random{};
    if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(random.size())) {
        // Early in a boot the system may have no random numbers yet: the clock and a count still
        // differ from one call to the next.
        static std::atomic<unsigned> count{0};
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        auto mixed = (static_cast<unsigned long long>(now.tv_sec) << 30) ^
                     static_cast<unsigned long long>(now.tv_nsec) ^ count++;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(mixed % nameLetters.size());
            mixed /= nameLetters.size();
        }
    }
    std::string name(prefix);
    for (const unsigned char byte : random) name += nameLetters[byte % nameLetters.size()];
    return name;
}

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

FileDescriptor folderToFlush(int folder) {
    return FileDescriptor(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool folderFlushed(int error) {
    // Some file systems cannot sync a folder; they have nothing more to write.
    return error == 0 || error == EINVAL;
}

bool syncFolder(int folder) {
    const FileDescriptor directory = folderToFlush(folder);
    if (!directory.isOpen()) return false;
    return folderFlushed(::fsync(directory.get()) == 0 ? 0 : errno);
}

std::string makeUnderNewName(std::string_view prefix,
                             const std::function<bool(const std::string&)>& make) {
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::string name = uniqueName(prefix);
        if (make(name)) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

std::string openFilePath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

}  // namespace quenvar::posix
