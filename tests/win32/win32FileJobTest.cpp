#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>

#include "fakeWindowServices.h"
#include "platform/win32/handle.h"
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
    constexpr const char* missing = "The file does not exist.";
    constexpr const char* notAFile = "It is a folder, a device or a pipe, not a file.";
    win32::Handle holder;
    const struct {
        const char* name;
        std::function<std::string(TemporaryFolder&)> prepare;  // returns the path to convert
        const char* word;
        const char* reason;
    } failures[] = {
        {"missing file", [](auto& f) { return f.file("missing.htm"); }, "reading", missing},
        {"empty path", [](auto&) { return std::string(); }, "reading", missing},
        {"missing folder", [](auto& f) { return f.file("gone\\page.htm"); }, "reading", missing},
        {"folder",
         [](auto& f) {
             std::filesystem::create_directory(f.path() / "sub");
             return f.file("sub");
         },
         "reading", notAFile},
        {"device", [](auto&) { return std::string("NUL"); }, "reading", notAFile},
        {"UTF-16 page",
         [](auto& f) {
             return f.write("wide.htm", {"\xFF\xFEh\0\xE9\0", 6});
         },
         "reading", "UTF-16 and UTF-32 pages are not supported."},
        {"read-only attribute",
         [](auto& f) {
             const std::string path = f.write("locked.htm", "\xE9t\xE9");
             SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
             return path;
         },
         "writing", "The file is read-only."},
        {"held open by another program without delete sharing",
         [&holder](auto& f) {
             const std::string path = f.write("busy.htm", "\xE9t\xE9");
             holder = win32::Handle(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
             return path;
         },
         // The system's own words follow.
         "writing", "The system reported: "},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        TemporaryFolder here;
        const std::string path = failure.prepare(here);
        const Names namesBefore = here.names();
        const bool isFile = std::filesystem::is_regular_file(testing::fromUtf8(path));
        const std::string before = isFile ? readBytes(path) : "";
        ui = FakeWindowServices{};

        convertWithDialogue(toReferences, path, ui, files);

        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Error while " + std::string(failure.word) + " " + path);
        const std::string_view reason = failure.reason;
        if (reason.ends_with(": ")) {
            EXPECT_TRUE(ui.messages[0].reason.starts_with(reason)) << ui.messages[0].reason;
            EXPECT_GT(ui.messages[0].reason.size(), reason.size() + 1);
        } else {
            EXPECT_EQ(ui.messages[0].reason, reason);
        }
        EXPECT_EQ(ui.messages[0].title, "IO Error");
        EXPECT_TRUE(ui.commandsEnabled);
        holder = win32::Handle();
        EXPECT_EQ(here.names(), namesBefore);
        if (isFile) {
            EXPECT_EQ(readBytes(path), before);
            SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

}  // namespace
}  // namespace quenvar
