/*
 * Wraps the raw calls the file access repeats. Positioned reads and writes retry on EINTR and turn
 * empty transfers into failures, and a buffered copy is built on them. Folder flushes reopen the
 * folder as "." and accept EINVAL as flushed. New files get fresh random names: makeUnderNewName
 * feeds names from uniqueName to the caller's make callback and retries only while the name is
 * taken.
 */
#include "platform/linux/fileIo.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

constexpr std::size_t copyBufferSize = 64 * 1024;

constexpr std::string_view nameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t randomLetters = 6;
// As many names as the system's own temporary files try.
constexpr int nameAttempts = 100;

// The result is the prefix followed by six letters from the 62 in nameLetters, each picked from
// one random byte modulo 62.
std::string uniqueName(std::string_view prefix) {
    std::array<unsigned char, randomLetters> random{};
    if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(random.size())) {
        // Early in a boot the system may have no random numbers yet: the clock and a count still
        // differ from one call to the next.
        static std::atomic<unsigned> count{0};
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // Seconds are shifted past the nanosecond range, which stays under 2^30, and XORed with a
        // per-process count. Each byte then takes the next base-62 digit of the mix. For example,
        // mixed = 125 gives 125 % 62 = 1, then 125 / 62 = 2, which gives 2.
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

Result<std::size_t> readAt(int descriptor, std::span<char> into, off_t offset) {
    for (;;) {
        const ssize_t count = ::pread(descriptor, into.data(), into.size(), offset);
        // A count of 0 means end of file, and the caller decides whether that is an error.
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return lastSystemFailure();
    }
}

std::optional<Failure> writeFully(int descriptor, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
        // On EINTR nothing was written, so the same bytes and offset are tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return lastSystemFailure();
        // A write that takes nothing without an error would never end.
        if (count == 0) return Failure{FailureReason::inputOutput};
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return std::nullopt;
}

std::optional<Failure> copyContent(int from, int to, off_t size) {
    std::array<char, copyBufferSize> buffer;
    for (off_t offset = 0; offset < size;) {
        // Each read takes no more than the buffer holds and no more than is left. For example, a
        // size of 100000 is read as 65536 and then 34464 bytes.
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - offset, buffer.size()));
        const Result<std::size_t> count = readAt(from, {buffer.data(), wanted}, offset);
        if (!count) return count.failure();
        // The source ended before the size it had when the copy began.
        if (*count == 0) return Failure{FailureReason::inputOutput};
        if (auto failed = writeFully(to, {buffer.data(), *count}, offset)) return failed;
        offset += static_cast<off_t>(*count);
    }
    return std::nullopt;
}

Result<FileDescriptor> folderToFlush(int folder) {
    // With O_DIRECTORY the open fails unless "." is a folder, and O_CLOEXEC keeps the descriptor
    // from programs this process starts.
    FileDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen()) return lastSystemFailure();
    return opened;
}

bool folderFlushed(int error) {
    // Some file systems cannot sync a folder; they have nothing more to write.
    return error == 0 || error == EINVAL;
}

std::optional<Failure> syncFolder(int folder) {
    const Result<FileDescriptor> directory = folderToFlush(folder);
    if (!directory) return directory.failure();
    if (::fsync(directory->get()) == 0) return std::nullopt;
    // The error is read before any other call can overwrite errno.
    const int error = errno;
    if (folderFlushed(error)) return std::nullopt;
    return systemFailure(error);
}

Result<std::string> makeUnderNewName(std::string_view prefix,
                                     const std::function<int(const std::string&)>& make) {
    int error = EEXIST;
    // The loop stops at the first error other than EEXIST, so a failure such as a missing folder
    // is reported at once. After 100 names that were all taken, EEXIST itself is reported.
    for (int attempt = 0; attempt < nameAttempts && error == EEXIST; ++attempt) {
        std::string name = uniqueName(prefix);
        error = make(name);
        if (error == 0) return name;
    }
    return systemFailure(error);
}

std::string openFilePath(int descriptor) {
    // For example, descriptor 7 gives "/proc/self/fd/7".
    return std::string(openFilesFolder) + "/" + std::to_string(descriptor);
}

}  // namespace quenvar::onLinux
