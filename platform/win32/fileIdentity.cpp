#include "platform/win32/fileIdentity.h"

#include "platform/win32/handle.h"
#include "platform/win32/systemFailure.h"

namespace quenvar::win32 {

FileIdentity FileIdentity::of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow,        information.nFileSizeHigh,
            information.nFileSizeLow,         information.ftLastWriteTime};
}

Result<FileIdentity> FileIdentity::of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return lastSystemFailure();
    return of(information);
}

EntryIdentity FileIdentity::entry() const {
    return {volume, (std::uint64_t{indexHigh} << 32) | indexLow};
}

bool FileIdentity::sameFileAs(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return sameFileAs(other) && sizeHigh == other.sizeHigh && sizeLow == other.sizeLow &&
           CompareFileTime(&written, &other.written) == 0;
}

namespace {

// What `path` names, opened to be looked at only.
Handle openToLookAt(const std::wstring& path) {
    return Handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

Result<FileIdentity> identityAt(const std::wstring& path) {
    const Handle file = openToLookAt(path);
    if (!file.isOpen()) return lastSystemFailure();
    return FileIdentity::of(file.get());
}

std::optional<Failure> stillHolds(const std::wstring& path, const FileIdentity& read) {
    const Handle file = openToLookAt(path);
    if (!file.isOpen()) {
        const DWORD error = GetLastError();
        // A page that is gone is not made again: it is no longer the user's to bring back.
        if (error == ERROR_FILE_NOT_FOUND) return Failure{FailureReason::changedMeanwhile};
        return systemFailure(error);
    }
    const Result<FileIdentity> now = FileIdentity::of(file.get());
    if (!now) return now.failure();
    if (!(*now == read)) return Failure{FailureReason::changedMeanwhile};
    return std::nullopt;
}

}  // namespace quenvar::win32
