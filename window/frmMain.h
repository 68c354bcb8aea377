#pragma once

#include <string>

#include "conversion/convertText.h"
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

    // Converts the current file in place in direction `mode`.
    void change(Mode mode);

    const std::string& currentPath() const { return currentPath_; }

  private:
    void setCurrentPath(const std::string& path);
    void convertFromButton(Mode mode);

    WindowServices& services_;
    FileAccess& files_;
    std::string currentPath_;
};

}  // namespace quenvar
