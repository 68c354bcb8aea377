#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "command/convertCommand.h"
#include "platform/win32/consoleControl.h"
#include "platform/win32/noIgnoreRules.h"
#include "platform/win32/standardHandles.h"
#include "platform/win32/wideText.h"
#include "platform/win32/win32CommandInput.h"
#include "platform/win32/win32Console.h"
#include "platform/win32/win32FileAccess.h"
#include "platform/win32/win32FileTree.h"

// quenvar-convert.exe: the command line arrives in UTF-16 and goes on in UTF-8.
int wmain(int argc, wchar_t** argv) {
    // Before anything is opened: nothing the command prints may go into a page.
    if (!quenvar::win32::openStandardHandles()) {
        return static_cast<int>(quenvar::ExitStatus::failed);
    }
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.push_back(quenvar::narrow(argv[i]));

    static quenvar::StopRequest stop;
    quenvar::win32::takeConsoleControl([](int signal) { stop.requestBySignal(signal); });
    quenvar::Win32FileAccess files;
    const quenvar::Win32FileTree tree;
    quenvar::Win32Console console;
    quenvar::Win32CommandInput input;
    const quenvar::NoIgnoreRules ignores;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // Windows sets no limit on the files a process holds open that a run could reach.
    quenvar::CommandSystem command{files,
                                   tree,
                                   console,
                                   stop,
                                   std::max<unsigned>(1, system.dwNumberOfProcessors),
                                   std::numeric_limits<std::size_t>::max(),
                                   QUENVAR_VERSION,
                                   input,
                                   ignores};
    const quenvar::ExitStatus status = quenvar::runConvertCommand(words, command);
    quenvar::win32::runEnded();
    return static_cast<int>(status);
}
