#include "platform/linux/flushTogether.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fileIdentity.h"
#include "platform/linux/fileIo.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

// The error number of the flush, 0 where it succeeded.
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

// The error number of a flush of `descriptor` that a flush of its whole file system serves, where
// the step shares its flushes.
int flushSharing(int descriptor, SharedFlushes& flushes) {
    struct stat info {};
    // One that cannot be told from the others is flushed on its own.
    if (!flushes.shared || ::fstat(descriptor, &info) != 0) return flushAlone(descriptor);
    const auto [fileSystem, first] = flushes.disks.try_emplace(info.st_dev, false);
    if (first) fileSystem->second = ::syncfs(descriptor) == 0;
    return fileSystem->second ? ownWriteFailure(descriptor) : flushAlone(descriptor);
}

}  // namespace

std::optional<Failure> flushTogether(int file, SharedFlushes& flushes) {
    const int error = flushSharing(file, flushes);
    if (error != 0) return systemFailure(error);
    return std::nullopt;
}

std::optional<Failure> flushFolderTogether(int folder, SharedFlushes& flushes) {
    if (!flushes.shared) return syncFolder(folder);
    // A folder that cannot be told from the others is flushed on its own.
    std::optional<EntryIdentity> identity;
    if (const Result<FileIdentity> known = FileIdentity::of(folder)) identity = known->entry();
    if (identity) {
        if (const auto flushed = flushes.folders.find(*identity);
            flushed != flushes.folders.end()) {
            return flushed->second;
        }
    }
    const Result<FileDescriptor> opened = folderToFlush(folder);
    if (!opened) return opened.failure();
    const int error = flushSharing(opened->get(), flushes);
    std::optional<Failure> failed;
    if (!folderFlushed(error)) failed = systemFailure(error);
    if (identity) flushes.folders.emplace(*identity, failed);
    return failed;
}

}  // namespace quenvar::onLinux
