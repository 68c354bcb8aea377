#include "replaceFileShim.h"

#include <windows.h>

#include <fstream>
#include <optional>
#include <utility>

#include "platform/win32/wideText.h"
#include "temporaryFolder.h"

namespace quenvar::testing {
namespace {

struct Saves {
    std::string page;
    std::string first;
    std::string second;
};
std::optional<Saves> armed;

// Saves as editors do: a new file, renamed over the page.
void saveAsAnotherProgram(const std::string& page, std::string_view text) {
    const std::string saving = page + ".saving";
    std::ofstream(fromUtf8(saving), std::ios::binary) << text;
    MoveFileExW(widen(saving).c_str(), widen(page).c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

SaveAtReplacing::SaveAtReplacing(const std::string& page, std::string_view first,
                                 std::string_view second) {
    armed = Saves{page, std::string(first), std::string(second)};
}

SaveAtReplacing::~SaveAtReplacing() { armed.reset(); }

}  // namespace quenvar::testing

namespace {

BOOL WINAPI replaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                        LPVOID exclude, LPVOID reserved) {
    using quenvar::testing::armed;
    static const auto windows =
        reinterpret_cast<decltype(&ReplaceFileW)>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32"), "ReplaceFileW")));
    const std::optional<quenvar::testing::Saves> saves = std::exchange(armed, std::nullopt);
    if (saves) quenvar::testing::saveAsAnotherProgram(saves->page, saves->first);
    const BOOL replacedNow = windows(replaced, replacement, backup, flags, exclude, reserved);
    if (saves && !saves->second.empty()) {
        quenvar::testing::saveAsAnotherProgram(saves->page, saves->second);
    }
    return replacedNow;
}

}  // namespace

// The file access calls ReplaceFileW through this pointer, which the import library would
// otherwise give.
extern "C" {
decltype(&ReplaceFileW) __imp_ReplaceFileW = replaceFile;
}
