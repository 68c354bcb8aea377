#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs:
#include <shlobj.h>

#include <cstring>
#include <filesystem>

#include "platform/win32/draggedFiles.h"
#include "platform/win32/wideText.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

// What Windows hands a window when files are dropped on it: the paths one after the other, each
// ended by a null, and one more null at the end.
HDROP dropOf(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& path : paths) list += path + L'\0';
    list += L'\0';
    const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(files + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST(DroppedItems, AreTheFilesAndFoldersDroppedWithTheirPathsInUtf8) {
    testing::TemporaryFolder folder;
    const std::string page = folder.write("caf\xC3\xA9 \xE2\x82\xAC.htm", "");
    std::filesystem::create_directory(folder.path() / "site");
    const std::string site = folder.file("site");

    const HDROP drop = dropOf({widen(page), widen(site)});
    const std::vector<DraggedItem> items = win32::droppedItems(drop);
    GlobalFree(drop);

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, DraggedKind::file);
    EXPECT_EQ(items[0].path, page);
    EXPECT_EQ(items[1].kind, DraggedKind::folder);
    EXPECT_EQ(items[1].path, site);
}

}  // namespace
}  // namespace quenvar
