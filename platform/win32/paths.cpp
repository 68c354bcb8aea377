#include "platform/win32/paths.h"

#include <string_view>

#include "platform/win32/systemFailure.h"

namespace quenvar::win32 {

Result<std::wstring> fullPath(const std::wstring& path) {
    if (path.empty()) return Failure{FailureReason::missing};
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return lastSystemFailure();
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0) return lastSystemFailure();
    // The path changed meanwhile: a relative one, while another thread changed the working folder.
    if (length >= size) return Failure{FailureReason::badPath};
    full.resize(length);
    return full;
}

Result<std::wstring> finalPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return lastSystemFailure();
        const bool whole = length < path.size();
        path.resize(length);
        if (whole) return path;
    }
}

std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

std::wstring shownPath(const std::wstring& path) {
    constexpr std::wstring_view local = L"\\\\?\\";
    constexpr std::wstring_view network = L"\\\\?\\UNC\\";
    if (path.starts_with(network)) return L"\\\\" + path.substr(network.size());
    if (path.starts_with(local)) return path.substr(local.size());
    return path;
}

}  // namespace quenvar::win32
