#include "platform/win32/metadata.h"

#include <vector>

namespace quenvar::win32 {
namespace {

// The attributes a program may give a file; the others belong to the file system. Read-only is
// not among them: such a file is never rewritten.
constexpr DWORD settableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_TEMPORARY;

bool carryOverAttributesAndCreationTime(const std::wstring& original, HANDLE onto) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &data)) return false;
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = data.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(data.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = data.dwFileAttributes & settableAttributes;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(onto, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool carryOverAccessList(const std::wstring& original, HANDLE onto) {
    // A file system without access control lists (FAT) has none to carry over.
    DWORD fileSystemFlags = 0;
    if (!GetVolumeInformationByHandleW(onto, nullptr, 0, nullptr, nullptr, &fileSystemFlags,
                                       nullptr, 0) ||
        (fileSystemFlags & FILE_PERSISTENT_ACLS) == 0) {
        return true;
    }
    DWORD size = 0;
    GetFileSecurityW(original.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<BYTE> descriptor(size);
    return GetFileSecurityW(original.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size,
                            &size) &&
           SetKernelObjectSecurity(onto, DACL_SECURITY_INFORMATION, descriptor.data());
}

}  // namespace

bool carryOverMetadata(const std::wstring& original, HANDLE onto) {
    return carryOverAttributesAndCreationTime(original, onto) &&
           carryOverAccessList(original, onto);
}

}  // namespace quenvar::win32
