#pragma once

#include <string>

namespace quenvar::win32 {

// The full path, with its drive, that Windows' file calls need (ReplaceFileW fails on others);
// empty when there is none.
std::wstring fullPath(const std::wstring& path);

// The folder part of a full path.
std::wstring folderOf(const std::wstring& path);

// A path as a person writes it, without the \\?\ with which Windows may give it back.
std::wstring shownPath(const std::wstring& path);

}  // namespace quenvar::win32
