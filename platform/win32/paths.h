#pragma once

#include <windows.h>

#include <string>

#include "core/failure.h"

namespace quenvar::win32 {

// The full path, with its drive, that Windows' file calls need (ReplaceFileW fails on others).
Result<std::wstring> fullPath(const std::wstring& path);

// The path of the file or folder that `file` is open on, as the system finds it now: symbolic
// links resolved, moves since it was opened followed.
Result<std::wstring> finalPathOf(HANDLE file);

// The folder part of a full path.
std::wstring folderOf(const std::wstring& path);

// A path as a person writes it, without the \\?\ with which Windows may give it back.
std::wstring shownPath(const std::wstring& path);

}  // namespace quenvar::win32
