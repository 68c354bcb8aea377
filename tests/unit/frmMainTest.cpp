#include <gtest/gtest.h>

#include "fakeWindowServices.h"
#include "platform/posix/posixFileAccess.h"
#include "temporaryFolder.h"
#include "window/frmMain.h"

namespace quenvar {
namespace {

using testing::FakeWindowServices;
using testing::readBytes;
using testing::TemporaryFolder;

class FrmMainTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    FakeWindowServices ui;
    PosixFileAccess files;
    FrmMain frmMain{ui, files};
};

TEST_F(FrmMainTest, StartsWithoutAFileCentredByItsOuterSize) {
    ui.window = {3571, 1291};
    frmMain.load();

    EXPECT_DOUBLE_EQ(ui.movedLeft, (19200 - 3571) / 2.0);
    EXPECT_DOUBLE_EQ(ui.movedTop, (14400 - 1291) / 2.0);
    EXPECT_EQ(ui.title, "Quenvar");
    EXPECT_FALSE(ui.commandsEnabled);
    EXPECT_EQ(frmMain.currentPath(), "");
    EXPECT_EQ(ui.calls, std::vector<std::string>{"move"});
}

TEST_F(FrmMainTest, TakesTheCommandLineExactlyAsGiven) {
    const struct {
        const char* commandLine;
        const char* title;
    } cases[] = {
        {"/srv/www/index.htm", "index.htm"},
        {"\"/srv/my site/a b.htm\"", "a b.htm\""},
        {"  spaced.htm ", "  spaced.htm "},
        {"/srv/www/", ""},
    };
    for (const auto& c : cases) {
        FakeWindowServices fresh;
        fresh.commandLine = c.commandLine;
        FrmMain window(fresh, files);
        window.load();
        EXPECT_EQ(window.currentPath(), c.commandLine);
        EXPECT_EQ(fresh.title, c.title);
        EXPECT_TRUE(fresh.commandsEnabled);
    }
}

TEST_F(FrmMainTest, ShowsParsingWhileAConversionRunsHoweverItEnds) {
    const std::string page = folder.write("index.htm", "\xE9");
    ui.commandLine = page;
    frmMain.load();

    frmMain.btnUnicodeClick();
    EXPECT_EQ(ui.messages.back().windowTitle, "Parsing index.htm");
    EXPECT_EQ(ui.title, "index.htm");
    EXPECT_EQ(readBytes(page), "&eacute;\r\n");

    frmMain.btnAccentClick();
    EXPECT_EQ(ui.messages.back().windowTitle, "Parsing index.htm");
    // Once pure ASCII, the page is taken to be in the platform's encoding, UTF-8.
    EXPECT_EQ(readBytes(page), "\xC3\xA9\r\n\r\n");

    std::filesystem::remove(page);
    ui.messages.clear();
    ui.answers = {[] { return MessageAnswer::retry; }};
    frmMain.btnUnicodeClick();
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const auto& shown : ui.messages) {
        EXPECT_EQ(shown.text, "Error while reading " + page);
        EXPECT_EQ(shown.windowTitle, "Parsing index.htm");
    }
    EXPECT_EQ(ui.title, "index.htm");
    EXPECT_TRUE(ui.commandsEnabled);
}

}  // namespace
}  // namespace quenvar
