#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/linux/fileDescriptor.h"

// The plain steps the file access takes on files and folders: reads and writes that check every
// byte, folder flushes, and new files of the program's own. Each returns the failure it met.
namespace quenvar::onLinux {

// Reads up to `into.size()` bytes at `offset`, retrying when interrupted: how many were read.
Result<std::size_t> readAt(int descriptor, std::span<char> into, off_t offset);

// Writes every byte at `offset`: a write that takes fewer is followed by another for the rest.
std::optional<Failure> writeFully(int descriptor, std::string_view bytes, off_t offset);

// Copies the first `size` bytes of `from` to the start of `to`, through a small buffer.
std::optional<Failure> copyContent(int from, int to, off_t size);

// The open folder `folder` once more, opened so that it can be flushed, which a folder held only
// to reach its entries through cannot be.
Result<FileDescriptor> folderToFlush(int folder);
// Whether a folder's flush that ended with the error number `error` (0 for none) left its entries
// on disk.
bool folderFlushed(int error);
// Flushes the entries of the open folder `folder` to disk.
std::optional<Failure> syncFolder(int folder);

// Makes a file of the program's own under a new name that starts with `prefix` and goes on with
// random letters: `make` makes it under the name it is given and returns the error number of the
// call that did, 0 when it was made, EEXIST where another file has that name already. The name
// taken.
Result<std::string> makeUnderNewName(std::string_view prefix,
                                     const std::function<int(const std::string&)>& make);

// Where the system lists the files the process holds open, by descriptor.
inline constexpr char openFilesFolder[] = "/proc/self/fd";

// The path through which the system reaches the file open as `descriptor` itself, whatever names
// it has or lacks.
std::string openFilePath(int descriptor);

}  // namespace quenvar::onLinux
