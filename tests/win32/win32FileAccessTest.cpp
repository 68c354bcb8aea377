#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <sddl.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "pageFiles.h"
#include "platform/win32/handle.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32FileAccess.h"
#include "platform/win32/win32FileTree.h"
#include "replaceFileShim.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::readAll;
using testing::readBytes;
using testing::reasonOf;
using testing::rewrite;
using testing::TemporaryFolder;
using Names = std::set<std::string>;
using win32::Handle;

constexpr std::string_view newText = "new text\r\n";

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(widen(path).c_str()); }

FILETIME creationTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftCreationTime;
}

// Who may do what with the file, as the bytes of its access control list.
std::string accessListOf(const std::string& path) {
    std::array<char, 4096> descriptor{};
    DWORD size = 0;
    if (!GetFileSecurityW(widen(path).c_str(), DACL_SECURITY_INFORMATION,
                          reinterpret_cast<PSECURITY_DESCRIPTOR>(descriptor.data()),
                          descriptor.size(), &size)) {
        return {};
    }
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted);
    if (!present || list == nullptr) return {};
    return {reinterpret_cast<const char*>(list), list->AclSize};
}

// Gives the file the access control list written in the system's notation for descriptors.
bool setAccessList(const std::string& path, const wchar_t* text) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return false;
    }
    const bool set =
        SetFileSecurityW(widen(path).c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
    LocalFree(descriptor);
    return set;
}

// A folder prepared on the Unix side by the script that runs these tests, as a Windows path;
// empty when there is none.
std::string preparedFolder(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

class Win32FileAccessTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    Win32FileAccess files;
    win32::Handle holder;
};

TEST_F(Win32FileAccessTest, ReadsRegularFilesOnlyAndSaysWhyNot) {
    testing::expectReadsRegularFilesOnly(
        files, folder,
        {
            {folder.file("missing"), FailureReason::missing},
            {folder.file("no-such-folder\\page.htm"), FailureReason::missing},
            {"", FailureReason::missing},
            {testing::utf8(folder.path()), FailureReason::notAFile},
            {"NUL", FailureReason::notAFile},
            {"\\\\.\\NUL", FailureReason::notAFile},
        });
}

TEST_F(Win32FileAccessTest, OpensAPageFoundInAWalkOnlyWhileItIsTheFileFound) {
    testing::expectOpensOnlyTheFileFound(files, Win32FileTree(), folder);
}

TEST_F(Win32FileAccessTest, TheOldContentStaysReadableWhileTheNewOneIsWritten) {
    const std::string path = folder.write("page.htm", "old text");
    // The new content goes to a file of its own until it takes the page's place.
    testing::expectOldContentReadableUntilReplaced(files, path,
                                                   [&] { EXPECT_EQ(readBytes(path), "old text"); });
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST_F(Win32FileAccessTest, AbandoningLeavesTheOldContentAndNothingElse) {
    const std::string path = folder.write("page.htm", "old text");
    Result<std::unique_ptr<PageFile>> page = files.open(path);
    ASSERT_TRUE(page);
    ASSERT_EQ((*page)->startReplacing(), std::nullopt);
    ASSERT_EQ((*page)->write(std::string(100'000, 'x')), std::nullopt);
    EXPECT_EQ((*page)->abandonReplacing(), std::nullopt);
    page = Failure{FailureReason::missing};
    EXPECT_EQ(readBytes(path), "old text");
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST_F(Win32FileAccessTest, ReplacesKeepingAttributesCreationTimeAndRightsAndLeavesNothingBehind) {
    const std::string path = folder.write("page.htm", "old text that is longer");
    FILETIME created = creationTimeOf(path);
    created.dwHighDateTime -= 0x100000;  // some years earlier
    const HANDLE file = CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, &created, nullptr, nullptr);
    CloseHandle(file);
    // Some file systems keep no creation time of their own (Wine on Linux): nothing to keep.
    const FILETIME before = creationTimeOf(path);
    const bool keepsCreationTime = CompareFileTime(&before, &created) == 0;
    ASSERT_TRUE(SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Full access for everybody, which a new file in a temporary folder does not get.
    ASSERT_TRUE(setAccessList(path, L"D:P(A;;FA;;;WD)"));
    const std::string accessBefore = accessListOf(path);

    ASSERT_EQ(rewrite(files, path), std::nullopt);

    EXPECT_EQ(readBytes(path), newText);
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    const FILETIME after = creationTimeOf(path);
    if (keepsCreationTime) {
        EXPECT_EQ(CompareFileTime(&after, &created), 0);
    }
    EXPECT_EQ(accessListOf(path), accessBefore);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

// A page that another program removed or moved is no longer the user's: it is not made again.
TEST_F(Win32FileAccessTest, APageRemovedOrMovedByAnotherProgramWhileOpenIsNotMadeAgain) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        TemporaryFolder here;
        const std::string path = here.write("page.htm", "old");
        const std::string movedPath = here.file("moved.htm");
        const auto goes = [&] {
            ASSERT_TRUE(moved ? MoveFileW(widen(path).c_str(), widen(movedPath).c_str())
                              : DeleteFileW(widen(path).c_str()));
        };
        EXPECT_EQ(reasonOf(rewrite(files, path, newText, goes)), FailureReason::changedMeanwhile);
        EXPECT_EQ(here.names(), moved ? Names{"moved.htm"} : Names{});
        if (moved) {
            EXPECT_EQ(readBytes(movedPath), "old");
        }
    }
}

// Another program's save that lands after the last look at the page, as it is replaced: what the
// replacement took out of the page's place is the save, which goes back. Should a second save come
// before it can, the first is not this run's to remove, and the message says where it is.
TEST_F(Win32FileAccessTest, AnotherProgramsSaveAsThePageIsReplacedGoesBack) {
    const struct {
        const char* name;
        bool secondSave;
        std::string_view page;
        FailureReason reason;
    } saves[] = {
        {"one save", false, "another program's save", FailureReason::changedMeanwhile},
        {"a second save just after", true, "another program's second save",
         FailureReason::othersVersionAside},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        TemporaryFolder here;
        const std::string path = here.write("page.htm", "old text");
        Result<std::unique_ptr<PageFile>> page = files.open(path);
        ASSERT_TRUE(page);
        ASSERT_EQ((*page)->startReplacing(), std::nullopt);
        ASSERT_EQ((*page)->write(newText), std::nullopt);
        std::optional<Failure> failed;
        {
            const testing::SaveAtReplacing saving(
                path, "another program's save",
                save.secondSave ? "another program's second save" : "");
            failed = finishAlone(std::move(*page));
        }
        page = Failure{FailureReason::missing};

        ASSERT_NE(failed, std::nullopt);
        EXPECT_EQ(failed->reason, save.reason);
        EXPECT_EQ(readBytes(path), save.page);
        if (!save.secondSave) {
            EXPECT_EQ(here.names(), Names{"page.htm"});
            continue;
        }
        // The message names the file that holds the first save.
        Names names = here.names();
        ASSERT_EQ(names.erase("page.htm"), 1u);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(failed->detail, here.file(*names.begin()));
        EXPECT_EQ(readBytes(here.file(*names.begin())), "another program's save");
    }
}

// Another program that saves the page, or writes into it, while the page is converted keeps what
// it wrote: the conversion of the old content does not take its place.
TEST_F(Win32FileAccessTest, AnotherProgramsChangeWhileThePageIsConvertedIsKept) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::string_view after;
    } changes[] = {
        // Wine lets no other program rename a file over the page while it is open, as Windows
        // does: the save rewrites it where it stands, as many editors do.
        {"saved over by another program",
         [](const std::string& path) {
             std::ofstream(testing::fromUtf8(path), std::ios::binary) << "another program's save";
         },
         "another program's save"},
        {"written into by another program",
         [](const std::string& path) {
             std::ofstream(testing::fromUtf8(path), std::ios::binary | std::ios::app)
                 << " and more";
         },
         "old text and more"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        TemporaryFolder here;
        const std::string path = here.write("page.htm", "old text");
        Result<std::unique_ptr<PageFile>> page = files.open(path);
        ASSERT_TRUE(page);
        ASSERT_EQ((*page)->startReplacing(), std::nullopt);
        ASSERT_EQ((*page)->write(newText), std::nullopt);
        change.change(path);

        EXPECT_EQ(reasonOf(finishAlone(std::move(*page))), FailureReason::changedMeanwhile);
        page = Failure{FailureReason::missing};
        EXPECT_EQ(readBytes(path), change.after);
        EXPECT_EQ(here.names(), Names{"page.htm"});
    }
}

TEST_F(Win32FileAccessTest, WorksWithNamesOutsideAnyCodePage) {
    // é, the euro sign, a CJK letter and a character beyond the 16-bit range.
    const std::string name = "caf\xC3\xA9 \xE2\x82\xAC \xE6\x96\x87 \xF0\x9F\x98\x80.htm";
    const std::string path = folder.write(name, "d\xE9j\xE0");
    Result<std::unique_ptr<PageFile>> page = files.open(path);
    ASSERT_TRUE(page);
    EXPECT_EQ(readAll(**page), "d\xE9j\xE0");
    page = Failure{FailureReason::missing};
    ASSERT_EQ(rewrite(files, path), std::nullopt);
    EXPECT_EQ(readBytes(path), newText);
    EXPECT_EQ(folder.names(), Names{name});
}

TEST_F(Win32FileAccessTest, AReadOnlyFileIsReadButNeverRewritten) {
    const std::string locked = folder.write("locked.htm", "old");
    ASSERT_TRUE(SetFileAttributesW(widen(locked).c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(reasonOf(rewrite(files, locked)), FailureReason::readOnly);

    EXPECT_EQ(readBytes(locked), "old");
    EXPECT_TRUE(attributesOf(locked) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(folder.names(), Names{"locked.htm"});
    SetFileAttributesW(widen(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileAccessTest, AFileHeldOpenWithoutDeleteSharingStaysAsItWas) {
    const std::string path = folder.write("page.htm", "old");
    const std::function<void()> holdOpen = [&] {
        holder = Handle(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    };
    const std::optional<Failure> failed = rewrite(files, path, newText, holdOpen);
    ASSERT_TRUE(holder.isOpen());
    ASSERT_NE(failed, std::nullopt);
    EXPECT_EQ(failed->reason, FailureReason::otherSystemError);
    EXPECT_FALSE(failed->detail.empty());
    holder.close();
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST_F(Win32FileAccessTest, AFullDiskLeavesThePageAsItWas) {
    const std::string smallDisk = preparedFolder("QUENVAR_SMALL_DISK");
    if (smallDisk.empty()) GTEST_SKIP() << "no small disk was prepared for this run";
    const std::string path = smallDisk + "\\page.htm";
    const std::string page(48 * 1024, '\xE9');
    std::ofstream(testing::fromUtf8(path), std::ios::binary) << page;
    const std::string converted(8 * page.size(), 'x');

    EXPECT_EQ(reasonOf(rewrite(files, path, converted)), FailureReason::diskFull);

    EXPECT_EQ(readBytes(path), page);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testing::fromUtf8(smallDisk))) {
        names.insert(testing::utf8(entry.path().filename()));
    }
    EXPECT_EQ(names, Names{"page.htm"});
    std::filesystem::remove(testing::fromUtf8(path));
}

// Root may write anywhere under Wine: this runs again as an unprivileged user.
TEST(Win32FileAccessUnprivileged, AFolderThatRefusesNewFilesLeavesThePageAsItWas) {
    const std::string lockedFolder = preparedFolder("QUENVAR_LOCKED_FOLDER");
    if (lockedFolder.empty()) GTEST_SKIP() << "no locked folder was prepared for this run";
    const std::string probe = lockedFolder + "\\probe";
    const HANDLE created = CreateFileW(widen(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
        CloseHandle(created);
        GTEST_SKIP() << "runs as an unprivileged user";
    }
    Win32FileAccess files;
    const std::string path = lockedFolder + "\\page.htm";
    const std::string before = readBytes(path);

    EXPECT_EQ(reasonOf(rewrite(files, path)), FailureReason::cannotRewrite);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(testing::fromUtf8(lockedFolder)),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace quenvar
