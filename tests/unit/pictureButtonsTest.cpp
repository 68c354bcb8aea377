#include <gtest/gtest.h>

#include "fakeWindowServices.h"
// From the platform folder the build chose.
#include "platform/pathSeparator.h"
#include "platformFileAccess.h"
#include "window/frmMain.h"
#include "window/parseName.h"

namespace quenvar {
namespace {

// A full path in this platform's form.
std::string pathOf(std::initializer_list<std::string_view> names) {
    std::string path;
    for (const std::string_view name : names) (path += pathSeparator) += name;
    return path;
}

using testing::FakeWindowServices;

class PictureButtons : public ::testing::Test {
  protected:
    FakeWindowServices ui;
    testing::PlatformFileAccess files;
    FrmMain frmMain{ui, files};
};

TEST_F(PictureButtons, LeftDragShowsWhetherThePointerIsStillOverThePicture) {
    // The picture is 345 x 330 twips. The leftmost column is outside, the top row inside, and the
    // right and bottom edges themselves inside.
    const struct {
        double x, y;
        Face face;
    } moves[] = {
        {100, 100, Face::pressed},  {0, 100, Face::released},    {1, 100, Face::pressed},
        {-15, 100, Face::released}, {345, 100, Face::pressed},   {346, 100, Face::released},
        {100, 0, Face::pressed},    {100, -1, Face::released},   {100, 330, Face::pressed},
        {100, 331, Face::released}, {345, 330, Face::pressed},   {0, 0, Face::released},
        {-1, -1, Face::released},   {344.9, 0.1, Face::pressed}, {1000, 1000, Face::released},
    };
    for (const Picture picture : {Picture::open, Picture::quit}) {
        frmMain.pictureMouseDown(picture);
        for (const auto& move : moves) {
            frmMain.pictureMouseMove(picture, leftButton, move.x, move.y);
            EXPECT_EQ(ui.face(picture), move.face) << move.x << ", " << move.y;
        }
        frmMain.pictureMouseUp(picture);
        EXPECT_EQ(ui.face(picture), Face::released);
    }
}

TEST_F(PictureButtons, AnyButtonPressesButOnlyTheLeftAloneDrags) {
    frmMain.pictureMouseDown(Picture::open);  // whichever button it was
    EXPECT_EQ(ui.face(Picture::open), Face::pressed);
    for (const MouseButtons held : {MouseButtons{0}, rightButton, middleButton,
                                    leftButton | rightButton, leftButton | otherButtons}) {
        frmMain.pictureMouseMove(Picture::open, held, -100, -100);
        EXPECT_EQ(ui.face(Picture::open), Face::pressed) << "buttons " << held;
    }
    frmMain.pictureMouseUp(Picture::open);
    for (const MouseButtons held : {MouseButtons{0}, rightButton}) {
        frmMain.pictureMouseMove(Picture::open, held, 100, 100);
        EXPECT_EQ(ui.face(Picture::open), Face::released) << "buttons " << held;
    }
    EXPECT_EQ(ui.face(Picture::quit), Face::released);
}

TEST_F(PictureButtons, QuitClosesTheWindowAlsoWithoutAFile) {
    frmMain.load();
    frmMain.pictureClick(Picture::quit);
    EXPECT_TRUE(ui.closed);
    EXPECT_TRUE(ui.dialogStartedFrom.empty());
}

TEST_F(PictureButtons, OpenChoosesTheCurrentFile) {
    const std::string sitePage = pathOf({"srv", "site", "a.htm"});
    frmMain.load();
    frmMain.pictureClick(Picture::open);  // cancelled
    EXPECT_EQ(ui.title, "Quenvar");
    EXPECT_FALSE(ui.commandsEnabled);
    EXPECT_EQ(frmMain.currentPath(), "");

    ui.chosenFiles = {sitePage, sitePage, std::nullopt};
    for (int click = 0; click < 3; ++click) {
        frmMain.pictureClick(Picture::open);
        EXPECT_EQ(ui.title, "a.htm");
        EXPECT_TRUE(ui.commandsEnabled);
        EXPECT_EQ(frmMain.currentPath(), sitePage);
    }
    const std::vector<std::string> startedFrom = {"", "", sitePage, sitePage};
    EXPECT_EQ(ui.dialogStartedFrom, startedFrom);
    EXPECT_FALSE(ui.closed);
}

TEST_F(PictureButtons, AChosenFileReplacesTheOneFromTheCommandLine) {
    const std::string oldPage = pathOf({"home", "ana", "old page.htm"});
    const std::string newPage = pathOf({"home", "ana", "new.htm"});
    ui.commandLine = oldPage;
    frmMain.load();
    ui.chosenFiles = {newPage};
    frmMain.imgOpenClick();
    EXPECT_EQ(ui.dialogStartedFrom, std::vector<std::string>{oldPage});
    EXPECT_EQ(frmMain.currentPath(), newPage);
    EXPECT_EQ(ui.title, "new.htm");
}

}  // namespace
}  // namespace quenvar
