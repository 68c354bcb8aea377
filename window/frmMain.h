#pragma once

#include <string>
#include <vector>

#include "conversion/mode.h"
#include "platform/fileAccess.h"
#include "platform/windowServices.h"

namespace quenvar {

// The logic of the main window: start-up, the current file and the title that names it, and the
// two conversion commands. The toolkit reaches it through these handlers only.
class FrmMain {
  public:
    FrmMain(WindowServices& services, FileAccess& files);

    // Before the window is first shown: centre it and take the file named on the command line.
    void load();
    // Centres the window's outer frame on the screen.
    void centre();

    void btnUnicodeClick();
    void btnAccentClick();

    // The open command: the file chosen in the open dialog becomes the current file.
    void imgOpenClick();

    // The two pictures behave as buttons: pressed while a mouse button holds them down over the
    // picture, released otherwise; a click runs the picture's command. Their keys and
    // accessibility clients click them too.
    void pictureMouseDown(Picture picture);
    void pictureMouseUp(Picture picture);
    void pictureMouseMove(Picture picture, MouseButtons held, double x, double y);
    void pictureClick(Picture picture);

    // Whether the window takes what is dragged over it: exactly one local file, and nothing while
    // a conversion runs.
    bool acceptsDrop(const std::vector<DraggedItem>& items) const;
    // A dropped file becomes the current file, as if chosen in the open dialog; whatever
    // acceptsDrop refuses changes nothing.
    void drop(const std::vector<DraggedItem>& items);

    // Converts the current file in place in direction `mode`.
    void change(Mode mode);

    const std::string& currentPath() const { return currentPath_; }

  private:
    void setCurrentPath(const std::string& path);
    void convertFromButton(Mode mode);

    WindowServices& services_;
    FileAccess& files_;
    std::string currentPath_;
    // A conversion holds the window until it ends, its messages included: commands that still
    // reach it meanwhile (from an accessibility client) are dropped.
    bool converting_ = false;
};

}  // namespace quenvar
