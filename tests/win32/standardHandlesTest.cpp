#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/standardHandles.h"
#include "platform/win32/wideText.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using win32::Handle;

// A handle value that this process does not hold open, as a parent that passed a handle without
// letting it be inherited leaves one: the system gives it to the next file opened.
HANDLE valueNotOpen() {
    const HANDLE file = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    CloseHandle(file);
    return file;
}

Handle createPage(const std::string& path) {
    return Handle(CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(StandardHandles, OneNotOpenHereIsOpenOnNulBeforeAPageCanTakeItsValue) {
    struct Case {
        const char* name;
        HANDLE (*given)();
    };
    const Case cases[] = {
        {"a value not open in the process", valueNotOpen},
        {"no handle at all", [] { return HANDLE{nullptr}; }},
        {"the invalid handle value", [] { return INVALID_HANDLE_VALUE; }},
    };
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    for (const Case& given : cases) {
        SCOPED_TRACE(given.name);
        testing::TemporaryFolder folder;
        ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, given.given()));
        ASSERT_TRUE(win32::openStandardHandles());
        const HANDLE standard = GetStdHandle(STD_OUTPUT_HANDLE);
        EXPECT_EQ(GetFileType(standard), static_cast<DWORD>(FILE_TYPE_CHAR));
        const Handle page = createPage(folder.file("page.htm"));
        ASSERT_TRUE(page.isOpen());
        EXPECT_NE(page.get(), standard);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(standard, "printed\n", 8, &written, nullptr));
        LARGE_INTEGER size{};
        ASSERT_TRUE(GetFileSizeEx(page.get(), &size));
        EXPECT_EQ(size.QuadPart, 0);
        CloseHandle(standard);
    }
    SetStdHandle(STD_OUTPUT_HANDLE, output);
}

TEST(StandardHandles, OneOpenHereIsKept) {
    testing::TemporaryFolder folder;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const Handle file = createPage(folder.file("output.txt"));
    ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, file.get()));
    ASSERT_TRUE(win32::openStandardHandles());
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), file.get());
    SetStdHandle(STD_OUTPUT_HANDLE, output);
}

}  // namespace
}  // namespace quenvar
