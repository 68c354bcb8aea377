#include "platform/win32/metadata.h"

#include <vector>

#include "platform/win32/systemFailure.h"

namespace quenvar::win32 {
namespace {

// The attributes a program may give a file; the others belong to the file system. Read-only is
// not among them: such a file is never rewritten.
constexpr DWORD settableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_TEMPORARY;

std::optional<Failure> carryOverAttributesAndCreationTime(const std::wstring& original,
                                                          HANDLE onto) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &data)) {
        return lastSystemFailure();
    }
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = data.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(data.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = data.dwFileAttributes & settableAttributes;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(onto, FileBasicInfo, &basic, sizeof basic)) {
        return lastSystemFailure();
    }
    return std::nullopt;
}

std::optional<Failure> carryOverAccessList(const std::wstring& original, HANDLE onto) {
    // A file system without access control lists (FAT) has none to carry over.
    DWORD fileSystemFlags = 0;
    if (!GetVolumeInformationByHandleW(onto, nullptr, 0, nullptr, nullptr, &fileSystemFlags,
                                       nullptr, 0) ||
        (fileSystemFlags & FILE_PERSISTENT_ACLS) == 0) {
        return std::nullopt;
    }
    DWORD size = 0;
    GetFileSecurityW(original.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0) return lastSystemFailure();
    std::vector<BYTE> descriptor(size);
    if (!GetFileSecurityW(original.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size,
                          &size) ||
        !SetKernelObjectSecurity(onto, DACL_SECURITY_INFORMATION, descriptor.data())) {
        return lastSystemFailure();
    }
    return std::nullopt;
}

}  // namespace

std::optional<Failure> carryOverMetadata(const std::wstring& original, HANDLE onto) {
    if (auto failed = carryOverAttributesAndCreationTime(original, onto)) return failed;
    return carryOverAccessList(original, onto);
}

}  // namespace quenvar::win32
