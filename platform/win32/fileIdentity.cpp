#include "platform/win32/fileIdentity.h"

#include "platform/win32/handle.h"
#include "platform/win32/systemFailure.h"

namespace quenvar::win32 {

FileIdentity FileIdentity::of(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow,        information.nFileSizeHigh,
            information.nFileSizeLow,         information.ftLastWriteTime};
}

std::optional<FileIdentity> FileIdentity::of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    return of(information);
}

EntryIdentity FileIdentity::entry() const {
    return {volume, (std::uint64_t{indexHigh} << 32) | indexLow};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow &&
           sizeHigh == other.sizeHigh && sizeLow == other.sizeLow &&
           CompareFileTime(&written, &other.written) == 0;
}

std::optional<Failure> stillHolds(const std::wstring& path, const FileIdentity& read) {
    // A link put in the page's place is looked at itself, not followed.
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen()) return lastSystemFailure();
    const std::optional<FileIdentity> now = FileIdentity::of(file.get());
    if (!now) return lastSystemFailure();
    if (!(*now == read)) return Failure{FailureReason::changedMeanwhile};
    return std::nullopt;
}

}  // namespace quenvar::win32
