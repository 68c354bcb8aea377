#include "platform/win32/win32FileTree.h"

#include <windows.h>

#include "platform/win32/fileIdentity.h"
#include "platform/win32/handle.h"
#include "platform/win32/paths.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

using win32::Handle;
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

// What the open file or folder `file` is; a reparse point that leads elsewhere is a link unless
// it was followed when opened.
Result<EntryInfo> infoOf(HANDLE file, bool followed) {
    if (GetFileType(file) != FILE_TYPE_DISK) return EntryInfo{EntryKind::other, {}, 1, false};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return lastSystemFailure();
    EntryKind kind = EntryKind::file;
    if (!followed && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
            leadsElsewhere(tag.FileAttributes, tag.ReparseTag)) {
            kind = EntryKind::link;
        }
    }
    if (kind == EntryKind::file && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind = EntryKind::folder;
    }
    return EntryInfo{kind, win32::FileIdentity::of(information).entry(), information.nNumberOfLinks,
                     false};
}

Result<EntryInfo> inspectPath(const std::wstring& path, bool followLinks) {
    if (path.empty()) return Failure{FailureReason::missing};
    // Folders open only with backup semantics; nothing is read or written.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    if (!file.isOpen()) return lastSystemFailure();
    return infoOf(file.get(), followLinks);
}

// A folder held open while the walk is in it or a page found in it is converted, with the folder
// that holds it: neither can be moved, renamed or removed meanwhile, by this program or another.
class Win32OpenFolder final : public OpenFolder {
  public:
    Win32OpenFolder(Handle handle, std::wstring path, const EntryInfo& info,
                    std::shared_ptr<OpenFolder> holder)
        : handle_(std::move(handle)),
          path_(std::move(path)),
          info_(info),
          holder_(std::move(holder)) {}

    const EntryInfo& info() const override { return info_; }
    // The path of an entry of the folder.
    std::wstring pathOf(const std::string& name) const { return path_ + L'\\' + widen(name); }

  private:
    Handle handle_;
    std::wstring path_;
    EntryInfo info_;
    std::shared_ptr<OpenFolder> holder_;
};

const Win32OpenFolder& win32Folder(const OpenFolder& folder) {
    return static_cast<const Win32OpenFolder&>(folder);
}

// Opens the folder at `path` and holds it: shared for reading and writing, never for deleting.
// A link is followed only where `followLinks` says.
Result<std::shared_ptr<OpenFolder>> holdFolder(const std::wstring& path, bool followLinks,
                                               std::shared_ptr<OpenFolder> holder) {
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    Handle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                              nullptr));
    if (!folder.isOpen()) return lastSystemFailure();
    const Result<EntryInfo> info = infoOf(folder.get(), followLinks);
    if (!info) return info.failure();
    if (info->kind != EntryKind::folder) {
        // Where the listing showed a folder, a link or a file put there since.
        if (!followLinks) return Failure{FailureReason::changedMeanwhile};
        return Failure{FailureReason::notAFile};
    }
    Result<std::wstring> opened = win32::finalPathOf(folder.get());
    if (!opened) return opened.failure();
    return std::shared_ptr<OpenFolder>(std::make_shared<Win32OpenFolder>(
        std::move(folder), std::move(*opened), *info, std::move(holder)));
}

}  // namespace

Result<EntryInfo> Win32FileTree::inspect(const std::string& path, bool followLinks) const {
    return inspectPath(widen(path), followLinks);
}

Result<std::shared_ptr<OpenFolder>> Win32FileTree::openFolder(const std::string& path) const {
    const Result<std::wstring> full = win32::fullPath(widen(path));
    if (!full) return full.failure();
    return holdFolder(*full, true, nullptr);
}

Result<std::shared_ptr<OpenFolder>> Win32FileTree::openFolderIn(
    const std::shared_ptr<OpenFolder>& folder, const std::string& name) const {
    return holdFolder(win32Folder(*folder).pathOf(name), false, folder);
}

Result<std::vector<FolderEntry>> Win32FileTree::list(const OpenFolder& folder) const {
    const std::wstring pattern = win32Folder(folder).pathOf("*");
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

Result<EntryInfo> Win32FileTree::inspectIn(const OpenFolder& folder,
                                           const std::string& name) const {
    return inspectPath(win32Folder(folder).pathOf(name), false);
}

}  // namespace quenvar
