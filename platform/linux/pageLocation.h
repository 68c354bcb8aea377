#pragma once

#include <string>

#include "core/failure.h"
#include "platform/linux/fileDescriptor.h"

namespace quenvar::onLinux {

// A page opened for reading, with the folder that holds it, held open, and its name there. Every
// later step reaches the page through these, never through a path looked up again, which another
// user could by then have pointed elsewhere.
struct PageLocation {
    FileDescriptor folder;
    std::string name;
    FileDescriptor file;
};

// Opens the file that `path` finally names. Symbolic links are followed, each from the folder it
// stands in, so that a link stays a link and the file it leads to is the page. The page is opened
// without blocking: opening a FIFO must not wait for a writer.
Result<PageLocation> openPage(const std::string& path);

// Where an open folder is now, for messages: it may have been moved since it was opened.
std::string currentPathOf(int folder);

}  // namespace quenvar::onLinux
