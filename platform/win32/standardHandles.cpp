#include "platform/win32/standardHandles.h"

#include <windows.h>

#include <initializer_list>

namespace quenvar::win32 {
namespace {

// Whether `handle` is a handle this process holds open.
bool isOpenHere(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    SetLastError(NO_ERROR);
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

}  // namespace

bool openStandardHandles() {
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (isOpenHere(GetStdHandle(which))) continue;
        // Never closed: it stands for the standard handle as long as the program runs.
        const HANDLE nothing =
            CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (nothing == INVALID_HANDLE_VALUE || !SetStdHandle(which, nothing)) return false;
    }
    return true;
}

}  // namespace quenvar::win32
