#include "platform/win32/systemFailure.h"

#include <string>

#include "platform/win32/wideText.h"

namespace quenvar::win32 {
namespace {

// The system's own description of an error, in the user's language, without its line end.
std::string systemWords(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text, length);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' ')) {
        words.pop_back();
    }
    if (words.empty()) return "error " + std::to_string(error);
    return narrow(words);
}

}  // namespace

Failure systemFailure(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        // A name no file can have, such as a wildcard that matched nothing.
        case ERROR_INVALID_NAME:
            return {FailureReason::missing};
        case ERROR_DIRECTORY:
            return {FailureReason::notAFile};
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return {FailureReason::permissionDenied};
        case ERROR_WRITE_PROTECT:
            return {FailureReason::readOnlyDisk};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {FailureReason::diskFull};
        case ERROR_FILE_TOO_LARGE:
            return {FailureReason::tooLarge};
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return {FailureReason::outOfMemory};
        case ERROR_TOO_MANY_OPEN_FILES:
            return {FailureReason::tooManyOpenFiles};
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_CANT_RESOLVE_FILENAME:
            return {FailureReason::badPath};
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_IO_DEVICE:
        case ERROR_SECTOR_NOT_FOUND:
            return {FailureReason::inputOutput};
        default:
            // Among them a name that Windows does not allow, and a file in use elsewhere.
            return {FailureReason::otherSystemError, 0, systemWords(error)};
    }
}

Failure lastSystemFailure() { return systemFailure(GetLastError()); }

}  // namespace quenvar::win32
