#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/failure.h"
#include "platform/entryIdentity.h"

namespace quenvar::win32 {

// Which file a page was, and what it held, as far as the system tells without reading it: the
// file is the same while its volume and index are, and its content is taken as unchanged while its
// size and last write time are.
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    DWORD sizeHigh;
    DWORD sizeLow;
    FILETIME written;

    static FileIdentity of(const BY_HANDLE_FILE_INFORMATION& information);
    // The identity of the open file `file`.
    static Result<FileIdentity> of(HANDLE file);
    // The file as a walk through folders knows it.
    EntryIdentity entry() const;
    bool sameFileAs(const FileIdentity& other) const;
    bool operator==(const FileIdentity& other) const;
};

// The identity of what `path` names, a link itself rather than what it leads to.
Result<FileIdentity> identityAt(const std::wstring& path);

// Nothing when `path` still names the file read as `read`, unchanged; else why it must not be
// replaced: another program saved, changed, moved or removed it meanwhile (changedMeanwhile).
std::optional<Failure> stillHolds(const std::wstring& path, const FileIdentity& read);

}  // namespace quenvar::win32
