#include "platform/win32/win32MainWindow.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "platform/faceScales.h"
#include "platform/win32/displayDpi.h"
#include "platform/win32/dropTarget.h"
#include "platform/win32/resourceIds.h"
#include "platform/win32/twips.h"
#include "platform/win32/wideText.h"
#include "window/frmMain.h"
#include "window/layout.h"
#include "window/windowTexts.h"

namespace quenvar {
namespace {

constexpr wchar_t className[] = L"QuenvarMain";

// A fixed single border that cannot be resized, a minimise box and no maximise box.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Not IDOK and IDCANCEL, which the dialog keys Enter and Escape send.
constexpr WORD btnUnicodeId = 101;
constexpr WORD btnAccentId = 102;

// Room for the longest path Windows accepts, and its terminating null.
constexpr DWORD pathBufferSize = 32768;

constexpr std::array<Picture, 2> allPictures = {Picture::open, Picture::quit};

// The resource numbers of each picture's released and pressed faces at 1x.
constexpr std::array<std::array<int, 2>, 2> faceIds = {{
    {IDB_OPEN_UP, IDB_OPEN_DOWN},
    {IDB_QUIT_UP, IDB_QUIT_DOWN},
}};

// A face as drawn for `dpi`, pixel for pixel the size the layout gives the picture there.
HBITMAP loadFace(HINSTANCE instance, int id, int dpi) {
    const auto scale =
        static_cast<int>(faceScaleFor(static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI));
    return static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id + scale), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

// The text of a window as UTF-8.
std::string windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

// Shows `text` while the pointer rests on `tool`.
void addTooltip(HWND tooltips, HWND tool, std::wstring text) {
    TTTOOLINFOW information{};
    information.cbSize = sizeof information;
    information.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    information.hwnd = GetParent(tool);
    information.uId = reinterpret_cast<UINT_PTR>(tool);
    information.lpszText = text.data();
    SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&information));
}

// The message's text, and its reason as a second paragraph.
std::wstring messageText(const Message& message) {
    std::string text = message.text;
    if (!message.reason.empty()) text += "\n\n" + message.reason;
    return widen(text);
}

}  // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance, std::string commandLine)
    : instance_(instance), commandLine_(std::move(commandLine)), dpi_(win32::systemDpi()) {
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUENVAR), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                   GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUENVAR), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass) || !Win32Picture::registerClass(instance)) return;

    const std::wstring title = widen(windowTexts::programTitle);
    CreateWindowExW(0, className, title.c_str(), windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    // Sized once its screen, and so its DPI, is known.
    if (window_ != nullptr) {
        const SIZE frame =
            win32::frameSize(twipsToPixels(layout::clientWidth, dpi_),
                             twipsToPixels(layout::clientHeight, dpi_), windowStyle, dpi_);
        SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Win32MainWindow::~Win32MainWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    for (PictureButton& picture : pictures_) {
        DeleteObject(picture.released);
        DeleteObject(picture.pressed);
    }
    if (font_ != nullptr) DeleteObject(font_);
    for (const HICON icon : icons_) {
        if (icon != nullptr) DestroyIcon(icon);
    }
}

void Win32MainWindow::connectTo(FrmMain& logic) {
    logic_ = &logic;
    // A page dropped anywhere on the window may become the current file.
    takesDrops_ = win32::takeDrops(window_, logic);
    for (const Picture picture : allPictures) {
        button(picture).visible.setEvents({
            .pressed = [&logic, picture] { logic.pictureMouseDown(picture); },
            .released = [&logic, picture] { logic.pictureMouseUp(picture); },
            .moved =
                [this, &logic, picture](MouseButtons held, POINT at) {
                    logic.pictureMouseMove(picture, held, pixelsToTwips(at.x, dpi_),
                                           pixelsToTwips(at.y, dpi_));
                },
            .clicked = [&logic, picture] { logic.pictureClick(picture); },
        });
    }
}

void Win32MainWindow::show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

LRESULT CALLBACK Win32MainWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        static_cast<Win32MainWindow*>(creation->lpCreateParams)->window_ = window;
    }
    auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT Win32MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return onCreate() ? 0 : -1;
        case WM_DPICHANGED:
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_COMMAND:
            onCommand(LOWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            return onStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_SETCURSOR:
            if (onSetCursor()) return TRUE;
            break;
        case WM_ACTIVATE:
            onActivate(LOWORD(wParam));
            return 0;
        case WM_SETFOCUS:
            onSetFocus();
            return 0;
        case WM_DESTROY:
            // A refusal to revoke leaves nothing to do: the window goes either way.
            if (takesDrops_) RevokeDragDrop(window_);
            takesDrops_ = false;
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            window_ = nullptr;
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// The controls are made without a size: scaleTo, the last step here, places every one for the
// window's DPI.
bool Win32MainWindow::onCreate() {
    const std::array<windowTexts::PictureText, 2> texts = {windowTexts::imgOpenText,
                                                           windowTexts::imgQuitText};
    const HWND tooltips =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    for (const Picture picture : allPictures) {
        const auto index = static_cast<std::size_t>(picture);
        PictureButton& faces = pictures_[index];
        if (!faces.visible.create(window_, texts[index])) return false;
        addTooltip(tooltips, faces.visible.handle(),
                   widen(texts[index].name) + L" (" + widen(texts[index].key) + L")");
    }
    // Created in tab order.
    btnUnicode_ = createButton(btnUnicodeId, windowTexts::btnUnicodeCaption);
    btnAccent_ = createButton(btnAccentId, windowTexts::btnAccentCaption);

    const std::wstring text = widen(windowTexts::label1Text);
    label1_ = CreateWindowExW(0, WC_STATICW, text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0,
                              0, 0, 0, window_, nullptr, instance_, nullptr);
    if (btnUnicode_ == nullptr || btnAccent_ == nullptr || label1_ == nullptr) return false;
    return scaleTo(win32::windowDpi(window_));
}

void Win32MainWindow::onDpiChanged(int dpi, const RECT& suggested) {
    scaleTo(dpi);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32MainWindow::scaleTo(int dpi) {
    dpi_ = dpi;
    const HFONT font = win32::createMessageFont(dpi_);
    for (const HWND control : {btnUnicode_, btnAccent_, label1_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
    // Placed first, so that each picture shows its new face at its new size.
    placeControls();
    takeIcons();
    return takeFaces();
}

bool Win32MainWindow::takeFaces() {
    for (const Picture picture : allPictures) {
        PictureButton& faces = button(picture);
        const auto& ids = faceIds[static_cast<std::size_t>(picture)];
        const HBITMAP released = loadFace(instance_, ids[0], dpi_);
        const HBITMAP pressed = loadFace(instance_, ids[1], dpi_);
        if (released == nullptr || pressed == nullptr) {
            DeleteObject(released);
            DeleteObject(pressed);
            return false;
        }
        // The picture lets go of the old face before it is deleted.
        faces.visible.show(faces.shown == Face::pressed ? pressed : released);
        DeleteObject(faces.released);
        DeleteObject(faces.pressed);
        faces.released = released;
        faces.pressed = pressed;
    }
    return true;
}

void Win32MainWindow::takeIcons() {
    const std::array<std::array<int, 2>, 2> kinds = {{
        {ICON_SMALL, SM_CXSMICON},
        {ICON_BIG, SM_CXICON},
    }};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int size = win32::systemMetric(kinds[i][1], dpi_);
        const auto icon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_QUENVAR),
                                                        IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (icon == nullptr) continue;
        SendMessageW(window_, WM_SETICON, static_cast<WPARAM>(kinds[i][0]),
                     reinterpret_cast<LPARAM>(icon));
        if (icons_[i] != nullptr) DestroyIcon(icons_[i]);
        icons_[i] = icon;
    }
}

void Win32MainWindow::placeControls() {
    const auto place = [this](HWND control, layout::Box box) {
        const RECT at = pixels(box.left, box.top, box.width, box.height);
        SetWindowPos(control, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(button(Picture::open).visible.handle(), layout::imgOpen);
    place(button(Picture::quit).visible.handle(), layout::imgQuit);
    place(btnUnicode_, layout::btnUnicode);
    place(btnAccent_, layout::btnAccent);
    // The label is as large as its text in the dialog font.
    const std::wstring text = widen(windowTexts::label1Text);
    const HDC dc = GetDC(label1_);
    const HGDIOBJ previous =
        SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(label1_, dc);
    const RECT at = pixels(layout::label1.left, layout::label1.top, 0, 0);
    SetWindowPos(label1_, nullptr, at.left, at.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32MainWindow::createButton(int id, std::string_view caption) {
    const std::wstring text = widen(caption);
    return CreateWindowExW(0, WC_BUTTONW, text.c_str(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 0,
                           0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance_, nullptr);
}

RECT Win32MainWindow::pixels(int left, int top, int width, int height) const {
    const int x = twipsToPixels(left, dpi_);
    const int y = twipsToPixels(top, dpi_);
    return {x, y, x + twipsToPixels(width, dpi_), y + twipsToPixels(height, dpi_)};
}

void Win32MainWindow::onCommand(WORD id) {
    if (logic_ == nullptr) return;
    switch (id) {
        case btnUnicodeId:
            logic_->btnUnicodeClick();
            break;
        case btnAccentId:
            logic_->btnAccentClick();
            break;
        case IDM_OPEN:
            button(Picture::open).visible.press();
            break;
        case IDM_QUIT:
            button(Picture::quit).visible.press();
            break;
    }
}

LRESULT Win32MainWindow::onStaticColour(HDC dc, HWND control) {
    if (control == label1_) {
        const layout::Colour colour = layout::label1Colour;
        SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

bool Win32MainWindow::onSetCursor() {
    if (!busy_) return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

void Win32MainWindow::onActivate(WORD state) {
    // The control that had the focus gets it back when the window is active again.
    if (state == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
    } else {
        onSetFocus();
    }
}

void Win32MainWindow::onSetFocus() {
    HWND target = lastFocus_ != nullptr && IsWindowEnabled(lastFocus_)
                      ? lastFocus_
                      : GetNextDlgTabItem(window_, nullptr, FALSE);
    if (target != nullptr && IsWindowEnabled(target)) SetFocus(target);
}

Win32MainWindow::PictureButton& Win32MainWindow::button(Picture picture) {
    return pictures_[static_cast<std::size_t>(picture)];
}

const Win32MainWindow::PictureButton& Win32MainWindow::button(Picture picture) const {
    return pictures_[static_cast<std::size_t>(picture)];
}

std::string Win32MainWindow::getTitle() const { return windowText(window_); }

void Win32MainWindow::setTitle(std::string_view title) {
    SetWindowTextW(window_, widen(title).c_str());
}

void Win32MainWindow::setCommandsEnabled(bool enabled) {
    EnableWindow(btnUnicode_, enabled);
    EnableWindow(btnAccent_, enabled);
    if (enabled && GetActiveWindow() == window_ && GetFocus() == window_) onSetFocus();
}

void Win32MainWindow::setBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

MessageAnswer Win32MainWindow::showMessage(const Message& message) {
    const bool critical = message.style == MessageStyle::critical;
    const UINT style = critical ? MB_ICONERROR | MB_RETRYCANCEL : MB_ICONINFORMATION | MB_OK;
    switch (
        MessageBoxW(window_, messageText(message).c_str(), widen(message.title).c_str(), style)) {
        case IDRETRY:
            return MessageAnswer::retry;
        case IDOK:
            return MessageAnswer::ok;
        default:
            return MessageAnswer::cancel;
    }
}

std::optional<std::string> Win32MainWindow::chooseFileToOpen(std::string_view initialFileName) {
    std::vector<wchar_t> file(pathBufferSize, L'\0');
    const std::wstring initial = widen(initialFileName);
    // A name too long for the dialog, or one it cannot show, is left out rather than the dialog.
    std::wstring_view start = initial.size() < pathBufferSize ? initial : std::wstring_view();
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::fill(file.begin(), file.end(), L'\0');
        std::copy(start.begin(), start.end(), file.begin());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = window_;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = pathBufferSize;
        dialog.Flags = OFN_EXPLORER;
        if (GetOpenFileNameW(&dialog)) return narrow(file.data());
        if (CommDlgExtendedError() != FNERR_INVALIDFILENAME || start.empty()) break;
        start = {};
    }
    return std::nullopt;
}

std::string Win32MainWindow::commandLineText() const { return commandLine_; }

TwipSize Win32MainWindow::screenSize() const {
    return {std::lround(pixelsToTwips(GetSystemMetrics(SM_CXSCREEN), dpi_)),
            std::lround(pixelsToTwips(GetSystemMetrics(SM_CYSCREEN), dpi_))};
}

TwipSize Win32MainWindow::windowSize() const {
    RECT frame{};
    GetWindowRect(window_, &frame);
    return {std::lround(pixelsToTwips(frame.right - frame.left, dpi_)),
            std::lround(pixelsToTwips(frame.bottom - frame.top, dpi_))};
}

void Win32MainWindow::moveWindow(double left, double top) {
    SetWindowPos(window_, nullptr, twipsToPixels(left, dpi_), twipsToPixels(top, dpi_), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32MainWindow::showFace(Picture picture, Face face) {
    PictureButton& faces = button(picture);
    faces.shown = face;
    faces.visible.show(face == Face::pressed ? faces.pressed : faces.released);
}

TwipSize Win32MainWindow::pictureSize(Picture picture) const {
    RECT client{};
    GetClientRect(button(picture).visible.handle(), &client);
    return {std::lround(pixelsToTwips(client.right, dpi_)),
            std::lround(pixelsToTwips(client.bottom, dpi_))};
}

void Win32MainWindow::closeMainWindow() { DestroyWindow(window_); }

}  // namespace quenvar
