#include <windows.h>

#include "platform/win32/argumentPortion.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32FileAccess.h"
#include "platform/win32/win32MainWindow.h"
#include "window/frmMain.h"

namespace {

// Runs until the main window is closed. Dialog navigation gives the window its tab order and
// the access keys of its buttons.
int runMessageLoop(HWND window) {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got < 0 ? EXIT_FAILURE : static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    quenvar::Win32FileAccess files;
    quenvar::Win32MainWindow window(instance,
                                    quenvar::narrow(quenvar::argumentPortion(GetCommandLineW())));
    if (!window.created()) {
        MessageBoxW(nullptr, L"Quenvar cannot open its window.", L"Quenvar", MB_ICONERROR | MB_OK);
        return EXIT_FAILURE;
    }
    quenvar::FrmMain frmMain(window, files);
    window.connectTo(frmMain);
    frmMain.load();
    window.show(showCommand);
    return runMessageLoop(window.handle());
}
