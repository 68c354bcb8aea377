#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/posixFileAccess.h"
#include "platform/qt/qtMainWindow.h"
#include "window/frmMain.h"

namespace {

// The arguments as the one text that names the file: joined with single spaces, as received.
std::string commandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

QtMessageHandler defaultHandler = nullptr;

// Qt ends the process with abort() when no display can be reached; say so and exit instead.
void exitWhenNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        defaultHandler(type, context, message);
        return;
    }
    std::fputs(
        "quenvar: cannot open a window: no display could be reached. "
        "Start it from a desktop session, or set DISPLAY.\n",
        stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before Qt removes the options it knows from the arguments.
    std::string commandLine = commandLineText(argc, argv);

    defaultHandler = qInstallMessageHandler(exitWhenNoDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(defaultHandler);

    quenvar::PosixFileAccess files;
    quenvar::QtMainWindow window(std::move(commandLine));
    quenvar::FrmMain frmMain(window, files);
    window.connectTo(frmMain);
    frmMain.load();
    window.show();
    return QApplication::exec();
}
