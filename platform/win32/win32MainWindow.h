#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "platform/win32/win32Picture.h"
#include "platform/windowServices.h"

namespace quenvar {

class FrmMain;

// The real main window: a plain Win32 window with the elements of the layout table, scaled to
// the DPI of the screen it is on, and the window services the logic uses, carried out with Windows'
// own message boxes, open dialog and pointers.
class Win32MainWindow final : public WindowServices {
  public:
    // Creates the window, not yet shown; `created()` tells whether that worked.
    Win32MainWindow(HINSTANCE instance, std::string commandLine);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    bool created() const { return window_ != nullptr; }
    HWND handle() const { return window_; }
    // Sends the user's commands to the window logic.
    void connectTo(FrmMain& logic);
    void show(int showCommand);

    std::string getTitle() const override;
    void setTitle(std::string_view title) override;
    void setCommandsEnabled(bool enabled) override;
    void setBusyCursor(bool busy) override;
    MessageAnswer showMessage(const Message& message) override;
    std::optional<std::string> chooseFileToOpen(std::string_view initialFileName) override;
    std::string commandLineText() const override;
    TwipSize screenSize() const override;
    TwipSize windowSize() const override;
    void moveWindow(double left, double top) override;
    void showFace(Picture picture, Face face) override;
    TwipSize pictureSize(Picture picture) const override;
    void closeMainWindow() override;

  private:
    // One picture button with its two faces, as drawn for the window's DPI, and the face shown.
    struct PictureButton {
        Win32Picture visible;
        HBITMAP released = nullptr;
        HBITMAP pressed = nullptr;
        Face shown = Face::released;
    };

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool onCreate();
    void onDpiChanged(int dpi, const RECT& suggested);
    // Makes the font, the faces and the icons for `dpi` and places every control for it.
    bool scaleTo(int dpi);
    bool takeFaces();
    void takeIcons();
    void placeControls();
    void onCommand(WORD id);
    LRESULT onStaticColour(HDC dc, HWND control);
    bool onSetCursor();
    void onActivate(WORD state);
    void onSetFocus();

    HWND createButton(int id, std::string_view caption);
    RECT pixels(int left, int top, int width, int height) const;
    PictureButton& button(Picture picture);
    const PictureButton& button(Picture picture) const;

    HINSTANCE instance_;
    std::string commandLine_;
    int dpi_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    std::array<HICON, 2> icons_{};  // small and large
    HWND btnUnicode_ = nullptr;
    HWND btnAccent_ = nullptr;
    HWND label1_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::array<PictureButton, 2> pictures_;
    FrmMain* logic_ = nullptr;
    bool takesDrops_ = false;  // registered for drops, which must be revoked before it goes
    bool busy_ = false;
};

}  // namespace quenvar
