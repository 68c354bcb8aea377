#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/posix/fileDescriptor.h"

// The plain steps the file access takes on files and folders: reads and writes that check every
// byte, folder flushes, and new files of the program's own.
namespace quenvar::posix {

// Reads up to `size` bytes at `offset`, retrying when interrupted; the count, or -1.
ssize_t readAt(int descriptor, char* into, std::size_t size, off_t offset);

// Writes every byte at `offset`; false, with errno set, when the system takes fewer.
bool writeFully(int descriptor, std::string_view bytes, off_t offset);

// Copies the first `size` bytes of `from` to the start of `to`, through a small buffer.
bool copyContent(int from, int to, off_t size);

// The open folder `folder` once more, opened so that it can be flushed, which a folder held only
// to reach its entries through cannot be.
FileDescriptor folderToFlush(int folder);
// Whether a folder's flush that ended with the error number `error` (0 for none) left its entries
// on disk.
bool folderFlushed(int error);
// Flushes the entries of the open folder `folder` to disk.
bool syncFolder(int folder);

// Makes a file of the program's own under a new name that starts with `prefix` and goes on with
// random letters: `make` makes it under the name it is given, and fails with EEXIST where another
// file has that name already. The name taken, or empty with errno set.
std::string makeUnderNewName(std::string_view prefix,
                             const std::function<bool(const std::string&)>& make);

// The path through which the system reaches the file open as `descriptor` itself, whatever names
// it has or lacks.
std::string openFilePath(int descriptor);

}  // namespace quenvar::posix
