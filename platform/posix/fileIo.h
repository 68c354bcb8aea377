#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Plain reads and writes that check every byte.
namespace quenvar::posix {

// Reads up to `size` bytes at `offset`, retrying when interrupted; the count, or -1.
ssize_t readAt(int descriptor, char* into, std::size_t size, off_t offset);

// Writes every byte at `offset`; false, with errno set, when the system takes fewer.
bool writeFully(int descriptor, std::string_view bytes, off_t offset);

// Copies the first `size` bytes of `from` to the start of `to`, through a small buffer.
bool copyContent(int from, int to, off_t size);

// Flushes a folder's entries to disk.
bool syncFolder(const std::string& folder);

// The folder part of a path: "." when it has none.
std::string folderOf(const std::string& path);

// The file that a path finally names: symbolic links are followed so that a link stays a link
// and its target is the file rewritten. The target need not exist.
std::string finalTarget(std::string path);

}  // namespace quenvar::posix
