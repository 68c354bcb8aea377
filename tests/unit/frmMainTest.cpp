#include <gtest/gtest.h>

#include "fakeWindowServices.h"
#include "platform/linux/linuxFileAccess.h"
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
    LinuxFileAccess files;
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

TEST_F(FrmMainTest, ADroppedFileBecomesCurrentAsIfChosen) {
    ui.commandLine = "/srv/www/old.htm";
    frmMain.load();
    const std::vector<DraggedItem> page = {{DraggedKind::file, "/home/ana/my site/page.htm"}};

    EXPECT_TRUE(frmMain.acceptsDrop(page));
    ui.calls.clear();
    frmMain.drop(page);
    EXPECT_EQ(frmMain.currentPath(), "/home/ana/my site/page.htm");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"setTitle page.htm", "enable"}));
    EXPECT_TRUE(ui.dialogStartedFrom.empty());
}

TEST_F(FrmMainTest, RefusesAnyOtherDropAndChangesNothing) {
    const DraggedItem file{DraggedKind::file, "/srv/a.htm"};
    const DraggedItem site{DraggedKind::folder, "/srv/site"};
    const DraggedItem remote{DraggedKind::remote, ""};
    const struct {
        const char* what;
        std::vector<DraggedItem> items;
    } cases[] = {
        {"nothing but text", {}},
        {"two files", {file, {DraggedKind::file, "/srv/b.htm"}}},
        {"a folder", {site}},
        {"a remote address", {remote}},
        {"a file and a folder", {file, site}},
        {"a file and a remote address", {remote, file}},
    };
    for (const auto& c : cases) {
        FakeWindowServices fresh;
        FrmMain window(fresh, files);
        window.load();
        fresh.calls.clear();
        EXPECT_FALSE(window.acceptsDrop(c.items)) << c.what;
        window.drop(c.items);
        EXPECT_EQ(window.currentPath(), "") << c.what;
        EXPECT_TRUE(fresh.calls.empty()) << c.what;
        EXPECT_FALSE(fresh.commandsEnabled) << c.what;
    }
}

TEST_F(FrmMainTest, TakesNoCommandOrDropWhileAConversionRuns) {
    const std::string page = folder.write("page.htm", "\xE9");
    ui.commandLine = page;
    frmMain.load();
    const std::vector<DraggedItem> other = {{DraggedKind::file, folder.file("other.htm")}};
    ui.chosenFiles = {folder.file("chosen.htm")};

    // What an accessibility client or a drag could still send while the conversion's message
    // is on screen.
    bool accepted = true;
    ui.answers = {[&] {
        accepted = frmMain.acceptsDrop(other);
        frmMain.drop(other);
        frmMain.pictureClick(Picture::open);
        frmMain.imgOpenClick();
        frmMain.pictureClick(Picture::quit);
        return MessageAnswer::ok;
    }};
    frmMain.btnUnicodeClick();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(frmMain.currentPath(), page);
    EXPECT_TRUE(ui.dialogStartedFrom.empty());
    EXPECT_FALSE(ui.closed);
    EXPECT_EQ(ui.title, "page.htm");

    // Once it has ended, they work again.
    EXPECT_TRUE(frmMain.acceptsDrop(other));
    frmMain.pictureClick(Picture::open);
    EXPECT_EQ(frmMain.currentPath(), folder.file("chosen.htm"));
    frmMain.pictureClick(Picture::quit);
    EXPECT_TRUE(ui.closed);
}

}  // namespace
}  // namespace quenvar
