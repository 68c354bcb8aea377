#include "platform/win32/win32FileAccess.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

// ReadFile and WriteFile take a 32-bit count; the pieces stay well below it.
constexpr DWORD pieceSize = 1 << 20;

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (isOpen()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now and says whether the system accepted it.
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

// The full path, with its drive, that Windows' file calls need; empty when there is none.
std::wstring fullPath(const std::string& path) {
    if (path.empty()) return {};
    const std::wstring wide = widen(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

// True for a handle to a file on disk; false for a folder, a device such as NUL, or a pipe.
bool isRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool writeFully(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), pieceSize));
        DWORD written = 0;
        // On a full disk a call can report success for part of the bytes: the rest goes again.
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

// A new file in `folder` under a name of its own, removed again unless it was moved onto the
// file it replaces. Until then Windows deletes it too if the program ends.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::wstring& folder) : file_(createBeside(folder, path_)) {
        if (file_.isOpen()) setDeletedOnClose(true);
    }
    ~ReplacementFile() {
        if (file_.isOpen()) file_.close();
        if (pending_) DeleteFileW(path_.c_str());
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool created() const { return file_.isOpen(); }
    const std::wstring& path() const { return path_; }
    HANDLE handle() const { return file_.get(); }

    // Flushes the content to disk and closes the file, which stays.
    bool finish() {
        if (!FlushFileBuffers(file_.get()) || !setDeletedOnClose(false)) return false;
        pending_ = true;
        return file_.close();
    }
    // Once moved, the file is no longer this object's to remove.
    void moved() { pending_ = false; }

  private:
    // Creates a file of a name not taken yet in `folder`, and says which in `path`.
    static HANDLE createBeside(const std::wstring& folder, std::wstring& path) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        for (LONGLONG attempt = 0; attempt < 100; ++attempt) {
            path = folder + L"\\.quenvar-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring((now.QuadPart + attempt) % 1000000) + L".tmp";
            const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
        }
        return INVALID_HANDLE_VALUE;
    }

    bool setDeletedOnClose(bool deleted) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = deleted;
        return SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition,
                                          sizeof disposition) != 0;
    }

    std::wstring path_;
    Handle file_;
    bool pending_ = false;
};

// The attributes a program may give a file; the others belong to the file system.
constexpr DWORD settableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_TEMPORARY;

// Gives the new file the old one's attributes, creation time and access control list before it
// takes the old one's place. ReplaceFileW does the same on Windows; doing it here first holds
// also where it does not (Wine).
bool carryOverMetadata(const std::wstring& original, HANDLE onto) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &data)) return false;
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = data.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(data.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = data.dwFileAttributes & settableAttributes;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(onto, FileBasicInfo, &basic, sizeof basic)) return false;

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

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Puts the replacement in the place of `target`, keeping the target's attributes, security and
// creation time. The old file goes to a backup name first, so that whichever step fails, one of
// the two still holds the old content: it is put back, and the backup removed.
bool replaceExisting(const std::wstring& target, ReplacementFile& replacement) {
    const std::wstring backup = replacement.path() + L".old";
    if (ReplaceFileW(target.c_str(), replacement.path().c_str(), backup.c_str(), 0, nullptr,
                     nullptr)) {
        replacement.moved();
        DeleteFileW(backup.c_str());
        return true;
    }
    if (exists(backup)) {
        if (exists(target)) {
            DeleteFileW(backup.c_str());
        } else {
            MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> Win32FileAccess::readWhole(const std::string& path) {
    const std::wstring full = fullPath(path);
    if (full.empty()) return std::nullopt;
    Handle file(CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.isOpen() || !isRegularFile(file.get())) return std::nullopt;
    try {
        std::string content;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file.get(), &size))
            content.reserve(static_cast<std::size_t>(size.QuadPart));
        std::string piece(pieceSize, '\0');
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.get(), piece.data(), pieceSize, &got, nullptr)) return std::nullopt;
            if (got == 0) return content;
            content.append(piece.data(), got);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

bool Win32FileAccess::replaceWhole(const std::string& path,
                                   std::span<const std::string_view> parts) {
    const std::wstring target = fullPath(path);
    if (target.empty()) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!targetExists && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    // The read-only attribute holds for every user, also one who could override it.
    if (targetExists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                                       FILE_ATTRIBUTE_DEVICE))) {
        return false;
    }
    ReplacementFile replacement(folderOf(target));
    if (!replacement.created()) return false;
    for (const std::string_view part : parts) {
        if (!writeFully(replacement.handle(), part)) return false;
    }
    if (targetExists && !carryOverMetadata(target, replacement.handle())) return false;
    if (!replacement.finish()) return false;
    if (targetExists) return replaceExisting(target, replacement);
    if (!MoveFileExW(replacement.path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return false;
    replacement.moved();
    return true;
}

}  // namespace quenvar
