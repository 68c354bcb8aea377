#include "platform/win32/paths.h"

#include <windows.h>

#include <string_view>

namespace quenvar::win32 {

std::wstring fullPath(const std::wstring& path) {
    if (path.empty()) return {};
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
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
