#include "window/frmMain.h"

#include "window/conversionDialogue.h"
#include "window/parseName.h"
#include "window/pictureButtons.h"
#include "window/windowTexts.h"

namespace quenvar {

FrmMain::FrmMain(WindowServices& services, FileAccess& files)
    : services_(services), files_(files) {}

void FrmMain::load() {
    centre();
    // The path is taken exactly as given, quotes and spaces included; reading it tells if it
    // exists.
    const std::string argument = services_.commandLineText();
    if (!argument.empty()) setCurrentPath(argument);
}

void FrmMain::centre() {
    const TwipSize screen = services_.screenSize();
    const TwipSize window = services_.windowSize();
    services_.moveWindow(static_cast<double>(screen.width - window.width) / 2,
                         static_cast<double>(screen.height - window.height) / 2);
}

void FrmMain::btnUnicodeClick() { convertFromButton(toReferences); }

void FrmMain::btnAccentClick() { convertFromButton(toLetters); }

void FrmMain::imgOpenClick() {
    if (converting_) return;
    const std::optional<std::string> chosen = services_.chooseFileToOpen(currentPath_);
    if (chosen) setCurrentPath(*chosen);
}

void FrmMain::pictureMouseDown(Picture picture) { services_.showFace(picture, Face::pressed); }

void FrmMain::pictureMouseUp(Picture picture) { services_.showFace(picture, Face::released); }

void FrmMain::pictureMouseMove(Picture picture, MouseButtons held, double x, double y) {
    if (held != leftButton) return;
    const bool over = isOverPicture(x, y, services_.pictureSize(picture));
    services_.showFace(picture, over ? Face::pressed : Face::released);
}

void FrmMain::pictureClick(Picture picture) {
    if (converting_) return;
    if (picture == Picture::open) {
        imgOpenClick();
    } else {
        services_.closeMainWindow();
    }
}

bool FrmMain::acceptsDrop(const std::vector<DraggedItem>& items) const {
    return !converting_ && items.size() == 1 && items.front().kind == DraggedKind::file;
}

void FrmMain::drop(const std::vector<DraggedItem>& items) {
    if (acceptsDrop(items)) setCurrentPath(items.front().path);
}

void FrmMain::change(Mode mode) {
    converting_ = true;
    convertWithDialogue(mode, currentPath_, services_, files_);
    converting_ = false;
}

void FrmMain::setCurrentPath(const std::string& path) {
    currentPath_ = path;
    services_.setTitle(parseName(currentPath_));
    services_.setCommandsEnabled(true);
}

void FrmMain::convertFromButton(Mode mode) {
    services_.setTitle(windowTexts::parsingTitle(services_.getTitle()));
    change(mode);
    services_.setTitle(parseName(currentPath_));
}

}  // namespace quenvar
