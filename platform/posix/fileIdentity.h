#pragma once

#include <sys/stat.h>

#include <string>

#include "core/failure.h"
#include "platform/entryIdentity.h"

namespace quenvar::posix {

// Which file a page was, and what it held, as far as the system tells without reading it: the
// file is the same while its device and inode are, and its content is taken as unchanged while
// its size and modification time are.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& info);
    // The identity of the open file `descriptor`; errno says why not.
    static Result<FileIdentity> of(int descriptor);

    bool sameFileAs(const struct stat& info) const;
    // The file as a walk through folders knows it.
    EntryIdentity entry() const;
    bool unchangedIn(const struct stat& info) const;
};

// What a page's name holds when it is about to be written.
enum class NameHolds {
    nothing,   // the page was removed meanwhile: it is made again
    fileRead,  // the file that was read, unchanged
};

// What `name` in `folder` holds, or why the page must not be written: another program put
// another file, a folder or a link in its place, or changed it (changedMeanwhile, notAFile).
Result<NameHolds> whatNameHolds(int folder, const std::string& name, const FileIdentity& read);

}  // namespace quenvar::posix
