#include "platform/win32/win32CommandInput.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <algorithm>

#include "platform/win32/handle.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

using win32::Handle;
using win32::lastSystemFailure;

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t largestCall = std::size_t{1} << 30;

// Closes a search of a folder when it goes.
struct Search {
    HANDLE find;
    ~Search() {
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }
};

class Win32ScratchFile final : public ScratchFile {
  public:
    explicit Win32ScratchFile(Handle file) : file_(std::move(file)) {}

    std::optional<Failure> append(std::string_view bytes) override {
        while (!bytes.empty()) {
            OVERLAPPED at = offset(size_);
            DWORD written = 0;
            const auto size = static_cast<DWORD>(std::min(bytes.size(), largestCall));
            if (!WriteFile(file_.get(), bytes.data(), size, &written, &at)) {
                return lastSystemFailure();
            }
            // A full disk may take part of a write and fail only the next one.
            if (written == 0) return Failure{FailureReason::diskFull};
            bytes.remove_prefix(written);
            size_ += written;
        }
        return std::nullopt;
    }

    Result<std::size_t> readAt(std::uint64_t from, std::span<char> buffer) override {
        if (from >= size_) return std::size_t{0};
        OVERLAPPED at = offset(from);
        DWORD count = 0;
        const auto size = static_cast<DWORD>(std::min(buffer.size(), largestCall));
        if (!ReadFile(file_.get(), buffer.data(), size, &count, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
            return lastSystemFailure();
        }
        return std::size_t{count};
    }

    std::optional<Failure> clear() override {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(file_.get())) {
            return lastSystemFailure();
        }
        size_ = 0;
        return std::nullopt;
    }

  private:
    static OVERLAPPED offset(std::uint64_t at) {
        OVERLAPPED overlapped{};
        overlapped.Offset = static_cast<DWORD>(at);
        overlapped.OffsetHigh = static_cast<DWORD>(at >> 32);
        return overlapped;
    }

    Handle file_;
    std::uint64_t size_ = 0;
};

}  // namespace

std::vector<std::string> Win32CommandInput::expand(const std::string& path) const {
    const std::size_t nameAt = path.find_last_of("\\/:") + 1;
    const std::string folder = path.substr(0, nameAt);
    const std::string_view name = std::string_view(path).substr(nameAt);
    // Only the last name holds wildcards, as the system's search allows.
    if (name.find_first_of("*?") == std::string_view::npos ||
        folder.find_first_of("*?") != std::string::npos) {
        return {path};
    }
    const std::wstring wildcard = widen(name);
    WIN32_FIND_DATAW found{};
    const Search search{FindFirstFileExW(widen(path).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0)};
    if (search.find == INVALID_HANDLE_VALUE) return {path};
    std::vector<std::string> paths;
    do {
        const std::wstring_view foundName = found.cFileName;
        if (foundName == L"." || foundName == L"..") continue;
        if (foundName.starts_with(L'.') && !wildcard.starts_with(L'.')) continue;
        // The search matches short names too ("*.htm" finds page.html by PAGE~1.HTM).
        if (PathMatchSpecExW(found.cFileName, wildcard.c_str(), PMSF_NORMAL) != S_OK) continue;
        paths.push_back(folder + narrow(foundName));
    } while (FindNextFileW(search.find, &found));
    if (paths.empty()) return {path};
    std::sort(paths.begin(), paths.end());
    return paths;
}

Result<std::size_t> Win32CommandInput::readStandardInput(std::span<char> buffer) {
    DWORD count = 0;
    const auto size = static_cast<DWORD>(std::min(buffer.size(), largestCall));
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.data(), size, &count, nullptr)) {
        // The other end of a pipe closed: the input ends there.
        if (GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
        return lastSystemFailure();
    }
    return std::size_t{count};
}

Result<std::unique_ptr<ScratchFile>> Win32CommandInput::makeScratchFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return lastSystemFailure();
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(folder, L"qvc", 0, name) == 0) return lastSystemFailure();
    Handle file(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.isOpen()) {
        const Failure failure = lastSystemFailure();
        DeleteFileW(name);
        return failure;
    }
    return std::unique_ptr<ScratchFile>(std::make_unique<Win32ScratchFile>(std::move(file)));
}

}  // namespace quenvar
