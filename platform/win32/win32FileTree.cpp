#include "platform/win32/win32FileTree.h"

#include <windows.h>

#include "platform/win32/fileIdentity.h"
#include "platform/win32/handle.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

using win32::lastSystemFailure;

// Reparse points that lead elsewhere; others (files kept in the cloud, deduplicated files) are
// the files and folders they look like.
bool leadsElsewhere(DWORD attributes, DWORD reparseTag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Closes a folder listing when it goes.
struct Listing {
    HANDLE find;
    ~Listing() {
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }
};

}  // namespace

Result<EntryInfo> Win32FileTree::inspect(const std::string& path, bool followLinks) const {
    if (path.empty()) return Failure{FailureReason::missing};
    const std::wstring wide = widen(path);
    // Folders open only with backup semantics; nothing is read or written.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const win32::Handle file(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, flags, nullptr));
    if (!file.isOpen()) return lastSystemFailure();
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return EntryInfo{EntryKind::other, {}, 1};
    }
    if (!GetFileInformationByHandle(file.get(), &information)) return lastSystemFailure();
    EntryKind kind = EntryKind::file;
    if (!followLinks && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
            leadsElsewhere(tag.FileAttributes, tag.ReparseTag)) {
            kind = EntryKind::link;
        }
    }
    if (kind == EntryKind::file && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind = EntryKind::folder;
    }
    return EntryInfo{kind, win32::FileIdentity::of(information).entry(),
                     information.nNumberOfLinks};
}

Result<std::vector<FolderEntry>> Win32FileTree::list(const std::string& folder) const {
    std::wstring pattern = widen(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const Listing listing{FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH)};
    if (listing.find == INVALID_HANDLE_VALUE) return lastSystemFailure();
    std::vector<FolderEntry> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        EntryKind kind = EntryKind::file;
        if (leadsElsewhere(found.dwFileAttributes, found.dwReserved0)) {
            kind = EntryKind::link;
        } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            kind = EntryKind::folder;
        }
        entries.push_back({narrow(name), kind});
    } while (FindNextFileW(listing.find, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) return lastSystemFailure();
    return entries;
}

}  // namespace quenvar
