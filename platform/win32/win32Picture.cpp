#include "platform/win32/win32Picture.h"

#include <windowsx.h>

#include <new>

#include "platform/win32/accessiblePicture.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

constexpr wchar_t className[] = L"QuenvarPicture";

// Posted by press(), so that a press asked for from inside a call (an accessibility client's)
// runs after the call has returned; a message of the picture's own class.
constexpr UINT pressMessage = WM_USER;
// A pressed picture shows its pressed face as long as a push button does when its access key
// clicks it.
constexpr UINT_PTR pressTimer = 1;
constexpr UINT pressedForMilliseconds = 100;

constexpr WPARAM anyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;

MouseButtons heldButtons(WPARAM keys) {
    MouseButtons held = 0;
    if (keys & MK_LBUTTON) held |= leftButton;
    if (keys & MK_RBUTTON) held |= rightButton;
    if (keys & MK_MBUTTON) held |= middleButton;
    if (keys & (MK_XBUTTON1 | MK_XBUTTON2)) held |= otherButtons;
    return held;
}

}  // namespace

bool Win32Picture::registerClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

bool Win32Picture::create(HWND parent, windowTexts::PictureText text) {
    text_ = text;
    const std::wstring name = widen(text.name);
    window_ = CreateWindowExW(
        0, className, name.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    return window_ != nullptr;
}

void Win32Picture::show(HBITMAP face) {
    face_ = face;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void Win32Picture::press() {
    if (window_ != nullptr) PostMessageW(window_, pressMessage, 0, 0);
}

LRESULT CALLBACK Win32Picture::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* picture = reinterpret_cast<Win32Picture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (picture == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE) picture->window_ = window;
    return picture->handle(message, wParam, lParam);
}

LRESULT Win32Picture::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
            onPress(message);
            return message == WM_XBUTTONDOWN ? TRUE : 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP:
            // The window may be gone once a click has run its command.
            onRelease(message, wParam, lParam);
            return message == WM_XBUTTONUP ? TRUE : 0;
        case WM_MOUSEMOVE:
            if (events_.moved) {
                events_.moved(heldButtons(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        case WM_SETFOCUS:
            // Dialog navigation by the arrow keys may land here: the focus goes back.
            if (wParam != 0) SetFocus(reinterpret_cast<HWND>(wParam));
            return 0;
        case WM_CAPTURECHANGED:
            onCaptureLost();
            return 0;
        case pressMessage:
            startPress();
            return 0;
        case WM_TIMER:
            if (wParam != pressTimer) break;
            // The window may be gone once the click has run its command.
            endPress();
            return 0;
        case WM_GETOBJECT:
            // Assistive technology asks for the inside of the picture; the rest of its window is
            // the system's to answer for.
            if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) break;
            if (const LRESULT object = clientObject(wParam); object != 0) return object;
            break;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            paint();
            return 0;
        case WM_NCDESTROY:
            if (accessible_ != nullptr) {
                accessible_->disconnect();
                accessible_->Release();
                accessible_ = nullptr;
            }
            window_ = nullptr;
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Picture::onPress(UINT message) {
    if (message == WM_LBUTTONDOWN) leftDown_ = true;
    holding_ = true;
    if (GetCapture() != window_) SetCapture(window_);
    if (events_.pressed) events_.pressed();
}

void Win32Picture::onRelease(UINT message, WPARAM stillHeld, LPARAM lParam) {
    if (events_.released) events_.released();
    const bool wasLeft = message == WM_LBUTTONUP && leftDown_;
    if (message == WM_LBUTTONUP) leftDown_ = false;
    if ((stillHeld & anyButton) == 0) {
        holding_ = false;
        if (GetCapture() == window_) ReleaseCapture();
    }
    RECT client;
    GetClientRect(window_, &client);
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (wasLeft && PtInRect(&client, at) && events_.clicked) events_.clicked();
}

void Win32Picture::onCaptureLost() {
    // Another window took the mouse before the buttons came up: the press ends without a click.
    if (!holding_) return;
    holding_ = false;
    leftDown_ = false;
    if (events_.released) events_.released();
}

void Win32Picture::startPress() {
    if (holding_ || pressing_) return;
    if (events_.pressed) events_.pressed();
    pressing_ = SetTimer(window_, pressTimer, pressedForMilliseconds, nullptr) != 0;
    // Without a timer it is released and clicked at once.
    if (!pressing_) endPress();
}

void Win32Picture::endPress() {
    if (pressing_) KillTimer(window_, pressTimer);
    pressing_ = false;
    if (events_.released) events_.released();
    if (events_.clicked) events_.clicked();
}

// The picture as assistive technology sees it, handed over as Windows' accessibility calls expect;
// 0 when it cannot be made.
LRESULT Win32Picture::clientObject(WPARAM wParam) {
    if (accessible_ == nullptr) {
        accessible_ =
            new (std::nothrow) win32::AccessiblePicture(window_, text_, [this] { press(); });
        if (accessible_ == nullptr) return 0;
    }
    // The interface's number comes from the header: oleacc's import library gives its
    // IID_IAccessible as a function, whose code would be taken for the number.
    return LresultFromObject(__uuidof(IAccessible), wParam, accessible_);
}

void Win32Picture::paint() {
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    BITMAP size{};
    const HDC source = CreateCompatibleDC(target);
    if (source != nullptr && GetObjectW(face_, sizeof size, &size) != 0) {
        const HGDIOBJ previous = SelectObject(source, face_);
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, size.bmWidth,
                   size.bmHeight, SRCCOPY);
        SelectObject(source, previous);
    }
    if (source != nullptr) DeleteDC(source);
    EndPaint(window_, &paint);
}

}  // namespace quenvar
