#include "platform/win32/win32FileAccess.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/fileIdentity.h"
#include "platform/win32/handle.h"
#include "platform/win32/metadata.h"
#include "platform/win32/paths.h"
#include "platform/win32/replacementFile.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

using namespace win32;

// ReadFile takes a 32-bit count.
constexpr std::size_t largestRead = std::size_t{1} << 30;

// The identity of the file `file` reads, when it is a file on disk; nothing for a folder, a device
// such as NUL, or a pipe, or when the system cannot tell what it is.
std::optional<FileIdentity> regularFileIdentity(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileIdentity::of(information);
}

class Win32PageFile final : public PageFile {
  public:
    Win32PageFile(std::wstring path, Handle source, FileIdentity read)
        : path_(std::move(path)), source_(std::move(source)), read_(read) {}

    Result<std::size_t> read(std::span<char> buffer) override {
        DWORD count = 0;
        const auto size = static_cast<DWORD>(std::min(buffer.size(), largestRead));
        if (!ReadFile(source_.get(), buffer.data(), size, &count, nullptr)) {
            return lastSystemFailure();
        }
        return std::size_t{count};
    }

    std::optional<Failure> startReplacing() override;

    std::optional<Failure> write(std::string_view bytes) override {
        return replacement_->write(bytes);
    }

    std::optional<Failure> abandonReplacing() override {
        replacement_.reset();
        return std::nullopt;
    }

    std::optional<Failure> complete() override {
        // Reading is over; the old file must be free to go.
        source_.close();
        return std::nullopt;
    }

    // The new file is flushed as it takes the page's place.
    std::optional<Failure> flushNewContent(SharedFlushes&) override { return std::nullopt; }

    std::optional<Failure> takePlace() override {
        // Another program's save, or change, since the page was read is kept.
        std::optional<Failure> failed = stillHolds(target_, read_);
        if (!failed) failed = replacement_->moveOnto(target_, read_);
        replacement_.reset();
        return failed;
    }

    // No folder is flushed here: the new file was on disk before it took the page's place.
    std::optional<Failure> flushPlace(SharedFlushes&) override { return std::nullopt; }

  private:
    std::wstring path_;
    Handle source_;
    FileIdentity read_;
    std::wstring target_;
    std::unique_ptr<ReplacementFile> replacement_;
};

std::optional<Failure> Win32PageFile::startReplacing() {
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(source_.get(), start, nullptr, FILE_BEGIN)) return lastSystemFailure();
    // The file read, symbolic links followed, so that a link stays a link and its target is
    // rewritten; the path it was opened by where the system cannot tell.
    const Result<std::wstring> resolved = finalPathOf(source_.get());
    target_ = resolved ? *resolved : path_;
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Another program removed or moved the page: it is not made again.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return Failure{FailureReason::changedMeanwhile};
        return lastSystemFailure();
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return Failure{FailureReason::notAFile};
    }
    // The attribute holds for every user, also one who could override it.
    if (attributes & FILE_ATTRIBUTE_READONLY) return Failure{FailureReason::readOnly};
    // Replacing the file needs the right to write it, and nobody else holding it open without
    // letting it go.
    const Handle probe(CreateFileW(target_.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    if (!probe.isOpen()) return lastSystemFailure();

    Result<std::unique_ptr<ReplacementFile>> created = ReplacementFile::create(folderOf(target_));
    if (!created) return created.failure();
    if (auto failed = carryOverMetadata(target_, (*created)->handle())) return failed;
    replacement_ = std::move(*created);
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<PageFile>> Win32FileAccess::openFile(
    const std::string& path, const std::optional<EntryIdentity>& expected) {
    if (path.empty()) return Failure{FailureReason::missing};
    const Result<std::wstring> full = fullPath(widen(path));
    if (!full) return full.failure();
    // Shared in every way, as the rewrite has to open the file again to write it and to let the
    // new one take its place.
    Handle file(CreateFileW(full->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.isOpen()) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(full->c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Failure{FailureReason::notAFile};
        }
        return systemFailure(error);
    }
    const std::optional<FileIdentity> read = regularFileIdentity(file.get());
    if (!read) return Failure{FailureReason::notAFile};
    if (expected && read->entry() != *expected) return Failure{FailureReason::changedMeanwhile};
    return std::unique_ptr<PageFile>(
        std::make_unique<Win32PageFile>(*full, std::move(file), *read));
}

TextEncoding Win32FileAccess::platformEncoding() const {
    return GetACP() == CP_UTF8 ? TextEncoding::utf8 : TextEncoding::windows1252;
}

}  // namespace quenvar
