#include "platform/win32/replacementFile.h"

#include <algorithm>

#include "platform/win32/paths.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"

namespace quenvar::win32 {
namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t largestWrite = std::size_t{1} << 30;

// Creates a file of a name not taken yet in `folder`, and says which in `path`.
Handle createBeside(const std::wstring& folder, std::wstring& path) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    for (LONGLONG attempt = 0; attempt < 100; ++attempt) {
        path = folder + L"\\.quenvar-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring((now.QuadPart + attempt) % 1000000) + L".tmp";
        Handle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isOpen() || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return Handle();
}

bool setDeletedOnClose(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

Result<std::unique_ptr<ReplacementFile>> ReplacementFile::create(const std::wstring& folder) {
    std::unique_ptr<ReplacementFile> made(new ReplacementFile());
    made->file_ = createBeside(folder, made->path_);
    DWORD error = made->file_.isOpen() ? NO_ERROR : GetLastError();
    if (error == NO_ERROR && !setDeletedOnClose(made->file_.get(), true)) {
        error = GetLastError();
        made->file_.close();
        DeleteFileW(made->path_.c_str());
    }
    if (error == ERROR_ACCESS_DENIED) return Failure{FailureReason::cannotRewrite};
    if (error != NO_ERROR) return systemFailure(error);
    return made;
}

ReplacementFile::~ReplacementFile() {
    if (closed_) DeleteFileW(path_.c_str());
}

std::optional<Failure> ReplacementFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (!WriteFile(file_.get(), bytes.data(), size, &written, nullptr)) {
            return lastSystemFailure();
        }
        // On a full disk a call can report success for part of the bytes, or for none.
        if (written == 0) return Failure{FailureReason::diskFull};
        bytes.remove_prefix(written);
    }
    return std::nullopt;
}

std::optional<Failure> ReplacementFile::moveOnto(const std::wstring& target,
                                                 const FileIdentity& read) {
    if (!FlushFileBuffers(file_.get()) || !setDeletedOnClose(file_.get(), false)) {
        return lastSystemFailure();
    }
    const Result<FileIdentity> own = FileIdentity::of(file_.get());
    closed_ = true;
    if (auto failed = file_.close()) return failed;
    if (!own) return own.failure();
    // The old file goes to a backup name first, so that whichever step of ReplaceFileW fails, one
    // of the two names still holds the old content: it is put back, and the backup removed.
    const std::wstring backup = path_ + L".old";
    if (ReplaceFileW(target.c_str(), path_.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
        closed_ = false;
        return keepReplaced(target, backup, read, *own);
    }
    const DWORD error = GetLastError();
    // The page went after the last look: it is not made again.
    const Failure failure = error == ERROR_FILE_NOT_FOUND ? Failure{FailureReason::changedMeanwhile}
                                                          : systemFailure(error);
    if (!exists(backup)) return failure;
    if (exists(target)) {
        DeleteFileW(backup.c_str());
    } else if (!MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return Failure{FailureReason::notRestored, 0, narrow(shownPath(backup))};
    }
    return failure;
}

// ReplaceFileW cannot replace a file only while it is the one read: what it took out of the
// page's place is looked at afterwards. Another program's save goes back, and the new file goes;
// a file this run did not make is never removed.
std::optional<Failure> ReplacementFile::keepReplaced(const std::wstring& target,
                                                     const std::wstring& backup,
                                                     const FileIdentity& read,
                                                     const FileIdentity& own) {
    if (!stillHolds(backup, read)) {
        DeleteFileW(backup.c_str());
        return std::nullopt;
    }
    const auto holdsOwn = [&](const std::wstring& path) {
        const Result<FileIdentity> there = identityAt(path);
        return there && there->sameFileAs(own);
    };
    const bool putBack = holdsOwn(target) &&
                         MoveFileExW(target.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH) &&
                         MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (holdsOwn(path_)) DeleteFileW(path_.c_str());
    if (putBack) return Failure{FailureReason::changedMeanwhile};
    return Failure{FailureReason::othersVersionAside, 0, narrow(shownPath(backup))};
}

}  // namespace quenvar::win32
