#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/failure.h"

namespace quenvar::win32 {

// Gives the new file `onto` the attributes, creation time and access control list of the file at
// `original`, whose place it is to take. ReplaceFileW does the same on Windows; doing it here
// first holds also where it does not (Wine).
std::optional<Failure> carryOverMetadata(const std::wstring& original, HANDLE onto);

}  // namespace quenvar::win32
