#pragma once

#include <windows.h>

#include <functional>

#include "platform/windowServices.h"
#include "window/windowTexts.h"

namespace quenvar {

namespace win32 {
class AccessiblePicture;
}

// A picture that reports the mouse as a button does: every press and release, moves while the
// mouse holds it (the picture captures the mouse from a press until every button is up, so the
// release comes back to it wherever the pointer is), and a click when the left button goes up
// over the picture it went down on. Its key and assistive technology press it as a push button
// is pressed: pressed for a moment, then released and clicked. It shows one bitmap, stretched to
// its size, and never keeps the keyboard focus.
class Win32Picture {
  public:
    struct Events {
        std::function<void()> pressed;
        std::function<void()> released;
        // The buttons held and the pointer's position in pixels from the top-left corner.
        std::function<void(MouseButtons held, POINT position)> moved;
        std::function<void()> clicked;
    };

    static bool registerClass(HINSTANCE instance);

    // Creates the picture as a child of `parent`, described by `text` for those who cannot see it,
    // with no size until its parent places it.
    bool create(HWND parent, windowTexts::PictureText text);
    HWND handle() const { return window_; }
    void setEvents(Events events) { events_ = std::move(events); }
    // Shows `face` at once.
    void show(HBITMAP face);
    // Presses the picture once the caller has returned, unless the mouse holds it or it is being
    // pressed already.
    void press();

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onPress(UINT message);
    void onRelease(UINT message, WPARAM stillHeld, LPARAM lParam);
    void onCaptureLost();
    void startPress();
    void endPress();
    LRESULT clientObject(WPARAM wParam);
    void paint();

    HWND window_ = nullptr;
    HBITMAP face_ = nullptr;
    windowTexts::PictureText text_;
    Events events_;
    // Made when first asked for, and held until the window goes.
    win32::AccessiblePicture* accessible_ = nullptr;
    bool leftDown_ = false;  // the left button went down on this picture and is still down
    bool holding_ = false;   // some button went down on this picture and not every one is up
    bool pressing_ = false;  // pressed by its key or an accessibility client, not yet released
};

}  // namespace quenvar
