#pragma once

#include <windows.h>

#include <string>

namespace quenvar::win32 {

// Gives the new file `onto` the attributes, creation time and access control list of the file at
// `original`, whose place it is to take. ReplaceFileW does the same on Windows; doing it here
// first holds also where it does not (Wine). Sets the last error on failure.
bool carryOverMetadata(const std::wstring& original, HANDLE onto);

}  // namespace quenvar::win32
