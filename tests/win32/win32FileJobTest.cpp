#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <vector>

#include "fakeWindowServices.h"
#include "fileJobFailures.h"
#include "platform/win32/handle.h"
#include "platform/win32/systemFailure.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32FileAccess.h"
#include "temporaryFolder.h"
#include "window/conversionDialogue.h"

namespace quenvar {
namespace {

using testing::FakeWindowServices;
using testing::readBytes;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

// The whole job on real files through the Win32 file access, as the Windows program runs it.
class Win32FileJob : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    FakeWindowServices ui;
    Win32FileAccess files;
};

TEST_F(Win32FileJob, ConvertsBothWaysInThePagesOwnEncoding) {
    // An ASCII page that declares nothing is in the ANSI code page.
    const bool ansiIsUtf8 = GetACP() == CP_UTF8;
    const struct {
        const char* name;
        std::string before;
        Mode mode;
        std::string after;
    } rewrites[] = {
        {"Windows-1252 letters", "<p>caf\xE9 cr\xE8me</p>", toReferences,
         "<p>caf&eacute; cr&egrave;me</p>\r\n"},
        {"UTF-8 page", "l\xE2\x80\x99\xC3\xA9t\xC3\xA9", toReferences,
         "l\xE2\x80\x99&eacute;t&eacute;\r\n"},
        {"undeclared ASCII", "&agrave; l&agrave;", toLetters,
         ansiIsUtf8 ? "\xC3\xA0 l\xC3\xA0\r\n" : "\xE0 l\xE0\r\n"},
        {"declared UTF-8", "<meta charset=utf-8>&uuml;", toLetters,
         "<meta charset=utf-8>\xC3\xBC\r\n"},
        // XML's own default, whatever the ANSI code page.
        {"undeclared ASCII XML", "<?xml version=\"1.0\"?><p>&agrave;</p>", toLetters,
         "<?xml version=\"1.0\"?><p>\xC3\xA0</p>\r\n"},
        {"empty page", "", toReferences, "\r\n"},
    };
    for (const auto& rewrite : rewrites) {
        const std::string path = folder.write("page.htm", rewrite.before);
        convertWithDialogue(rewrite.mode, path, ui, files);
        EXPECT_EQ(readBytes(path), rewrite.after) << rewrite.name;
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text, "Operation on " + path + " complete.");
        EXPECT_EQ(folder.names(), Names{"page.htm"});
    }
}

TEST_F(Win32FileJob, FailuresNameTheirPhaseAndReasonAndLeaveEverythingAsItWas) {
    std::vector<testing::FailingPage> pages = testing::pagesEveryPlatformRefuses();
    win32::Handle holder;
    // Replacing the page needs it free to go; the system's own words say why it is not.
    pages.push_back({"held open by another program without delete sharing",
                     [&holder](auto& f) {
                         const std::string path = f.write("busy.htm", "\xE9t\xE9");
                         holder = win32::Handle(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                            nullptr, OPEN_EXISTING, 0, nullptr));
                         return path;
                     },
                     Phase::writing, win32::systemFailure(ERROR_SHARING_VIOLATION)});
    testing::expectEachRefusedAsItWas(files, pages, [&holder](const std::string& path) {
        holder = win32::Handle();
        SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    });
}

}  // namespace
}  // namespace quenvar
