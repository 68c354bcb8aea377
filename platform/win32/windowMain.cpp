#include <windows.h>
// After windows.h, which it needs:
#include <ole2.h>

#include "platform/win32/argumentPortion.h"
#include "platform/win32/resourceIds.h"
#include "platform/win32/startupTexts.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32FileAccess.h"
#include "platform/win32/win32MainWindow.h"
#include "window/frmMain.h"
#include "window/windowTexts.h"

namespace {

// Runs until the main window is closed. The key table gives the pictures their keys; dialog
// navigation gives the window its tab order and the access keys of its buttons.
int runMessageLoop(HWND window, HACCEL keys) {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (TranslateAcceleratorW(window, keys, &message)) continue;
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got < 0 ? EXIT_FAILURE : static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The open dialog, the pictures' accessible objects and the window's drop target are COM
    // objects of this thread; drops need OLE on top of COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HRESULT ole = OleInitialize(nullptr);
    quenvar::Win32FileAccess files;
    quenvar::Win32MainWindow window(instance,
                                    quenvar::narrow(quenvar::argumentPortion(GetCommandLineW())));
    if (!window.created()) {
        const std::wstring text = quenvar::widen(quenvar::startupTexts::cannotOpenWindow);
        const std::wstring title = quenvar::widen(quenvar::windowTexts::programTitle);
        MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
        return EXIT_FAILURE;
    }
    quenvar::FrmMain frmMain(window, files);
    window.connectTo(frmMain);
    frmMain.load();
    window.show(showCommand);
    const int status =
        runMessageLoop(window.handle(), LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_QUENVAR)));
    if (SUCCEEDED(ole)) OleUninitialize();
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
