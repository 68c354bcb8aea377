#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/failure.h"
#include "platform/entryIdentity.h"

namespace quenvar::onLinux {

// Which file a page was, and what it held, as far as the system tells without reading it: the
// file is the same while its device and inode are, and its content is taken as unchanged while
// its size and modification time are.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const struct stat& info);
    // The identity of the open file `descriptor`.
    static Result<FileIdentity> of(int descriptor);

    bool sameFileAs(const struct stat& info) const;
    // The file as a walk through folders knows it.
    EntryIdentity entry() const;
    bool unchangedIn(const struct stat& info) const;
};

// Nothing while `name` in `folder` still holds the file read as `read`, unchanged; else why the
// page must not be written: another program put another file, a folder or a link in its place,
// changed it, or removed or moved it (changedMeanwhile, notAFile). A page that is gone is not
// made again: it is no longer the user's to bring back.
std::optional<Failure> nameHoldsFileRead(int folder, const std::string& name,
                                         const FileIdentity& read);

// Whether `name` in `folder` holds the file open as `file`, whatever it holds now.
bool nameHoldsOpenFile(int folder, const std::string& name, int file);

// Removes `name` from `folder` while it holds the file open as `file`, one of this program's own,
// so that a file another program put under that name is never removed.
void removeOwnFile(int folder, const std::string& name, int file);

}  // namespace quenvar::onLinux
