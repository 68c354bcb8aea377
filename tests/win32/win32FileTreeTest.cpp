#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command/pageWalk.h"
#include "pageWalks.h"
#include "platform/win32/fileIdentity.h"
#include "platform/win32/handle.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32FileTree.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::TemporaryFolder;
using testing::TreeActingAfterListing;
namespace fs = std::filesystem;

void makeSite(const TemporaryFolder& root) {
    fs::create_directories(root.path() / "site" / "a" / "b");
    root.write("site\\a\\b\\page.htm", "x");
    root.write("site\\a\\first.htm", "x");
    root.write("site\\a\\last.htm", "x");
}

EntryIdentity identityOf(const std::string& path) {
    const win32::Handle file(CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    EXPECT_TRUE(file.isOpen()) << path;
    return win32::FileIdentity::of(file.get())->entry();
}

std::vector<FoundPage> walk(const FileTree& tree, const std::vector<std::string>& paths) {
    std::vector<FoundPage> pages;
    StopRequest stop;
    PageWalk(tree, PageSelection({}, {}), stop).walk(paths, [&](FoundPage page) {
        pages.push_back(std::move(page));
        return true;
    });
    return pages;
}

// Wine lets a folder held open without delete sharing be moved all the same.
bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version"); }

TEST(Win32FileTree, GivesEachPageTheFileFoundAndHoldsTheFoldersOnItsWay) {
    TemporaryFolder root;
    makeSite(root);
    std::vector<FoundPage> pages = walk(Win32FileTree(), {root.file("site"), root.file("site")});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].path, root.file("site\\a\\b\\page.htm"));
    EXPECT_EQ(pages[0].identity, identityOf(root.file("site\\a\\b\\page.htm")));
    for (const FoundPage& page : pages) EXPECT_NE(page.held, nullptr) << page.path;
    // A page named is found by its path, links followed, and holds nothing.
    pages = walk(Win32FileTree(), {root.file("site\\a\\first.htm")});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].identity, std::nullopt);
    EXPECT_EQ(pages[0].held, nullptr);
}

TEST(Win32FileTree, NoFolderOnTheWayOfAPageFoundMovesUntilItIsConverted) {
    if (underWine()) GTEST_SKIP() << "Wine moves a folder held without delete sharing";
    TemporaryFolder root;
    makeSite(root);
    std::vector<FoundPage> pages = walk(Win32FileTree(), {root.file("site")});
    ASSERT_FALSE(pages.empty());
    for (const char* folder : {"site", "site\\a", "site\\a\\b"}) {
        const std::wstring path = widen(root.file(folder));
        EXPECT_FALSE(MoveFileExW(path.c_str(), (path + L".moved").c_str(), 0)) << folder;
    }
    pages.clear();
    const std::wstring site = widen(root.file("site"));
    EXPECT_TRUE(MoveFileExW(site.c_str(), (site + L".moved").c_str(), 0));
}

// Once the walk has listed a folder, another program puts a file or a folder in the place of one
// of its entries: the walk meets what is there now, and fails that entry as changed.
TEST(Win32FileTree, AnEntryReplacedAfterItsFolderWasListedIsLeftOutAsChanged) {
    struct Case {
        const char* name;
        const char* entry;
        std::function<void(const std::string& entry)> replace;
    };
    const Case cases[] = {
        {"a folder, by a file", "site\\a\\b",
         [](const std::string& entry) {
             fs::remove_all(testing::fromUtf8(entry));
             std::ofstream(testing::fromUtf8(entry)) << "x";
         }},
        {"a page, by a folder", "site\\a\\first.htm",
         [](const std::string& entry) {
             fs::remove(testing::fromUtf8(entry));
             fs::create_directory(testing::fromUtf8(entry));
         }},
    };
    const Win32FileTree win32Tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        makeSite(root);
        const std::string entry = root.file(c.entry);
        const TreeActingAfterListing tree(win32Tree, identityOf(root.file("site\\a")),
                                          [&] { c.replace(entry); });
        const std::vector<std::string> found =
            testing::walkedPaths(tree, {root.file("site")}, root.file(""));
        std::vector<std::string> expected = {"site\\a\\b\\page.htm", "site\\a\\first.htm",
                                             "site\\a\\last.htm"};
        for (std::string& path : expected) {
            if (path.starts_with(c.entry)) path = "changed " + std::string(c.entry);
        }
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
}  // namespace quenvar
