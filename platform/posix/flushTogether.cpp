#include "platform/posix/flushTogether.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace quenvar::posix {
namespace {

int flushAlone(int descriptor) { return ::fsync(descriptor) == 0 ? 0 : errno; }

// Once its file system is flushed, a file has nothing left to write, but a write of its own that
// failed on the way is still to be reported through its descriptor, as fsync would: waiting for
// its writes under way reports it.
int ownWriteFailure(int descriptor) {
    if (::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE) == 0) return 0;
    // What cannot be waited for so is flushed on its own.
    if (errno == ESPIPE || errno == EINVAL) return flushAlone(descriptor);
    return errno;
}

std::optional<dev_t> fileSystemOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return std::nullopt;
    return info.st_dev;
}

}  // namespace

std::vector<int> flushTogether(std::span<const int> descriptors) {
    std::vector<std::optional<dev_t>> fileSystems;
    for (const int descriptor : descriptors) fileSystems.push_back(fileSystemOf(descriptor));
    std::vector<int> errors(descriptors.size(), 0);
    std::vector<bool> flushed(descriptors.size(), false);
    for (std::size_t first = 0; first < descriptors.size(); ++first) {
        if (flushed[first]) continue;
        // One that cannot be told from the others is flushed on its own.
        const bool together = fileSystems[first] && ::syncfs(descriptors[first]) == 0;
        for (std::size_t i = first; i < descriptors.size(); ++i) {
            const bool sameFileSystem =
                i == first || (fileSystems[first] && fileSystems[i] == fileSystems[first]);
            if (flushed[i] || !sameFileSystem) continue;
            errors[i] = together ? ownWriteFailure(descriptors[i]) : flushAlone(descriptors[i]);
            flushed[i] = true;
        }
    }
    return errors;
}

}  // namespace quenvar::posix
