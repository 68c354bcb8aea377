#include <QApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <string>

#include "platform/linux/linuxFileAccess.h"
#include "platform/linux/standardDescriptors.h"
#include "platform/linux/terminatingSignals.h"
#include "platform/qt/qtMainWindow.h"
#include "platform/qt/startupFailure.h"
#include "platform/qt/windowSystemChoice.h"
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

// The terminating signals held since start-up end the program when the event loop takes them:
// at once while it waits for the user, only after the page is whole while a conversion runs,
// since a conversion runs to its end before the loop turns again.
void takeSignalsInEventLoop(int heldSignals, QCoreApplication& application) {
    if (heldSignals < 0) return;
    auto* notifier = new QSocketNotifier(heldSignals, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated,
                     [heldSignals] { quenvar::onLinux::actOnWaitingSignal(heldSignals); });
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: nothing that the program or Qt prints may go into a page.
    if (!quenvar::onLinux::openStandardDescriptors()) return EXIT_FAILURE;
    // Then, before Qt starts threads of its own: they take the signal set-up from here.
    const int heldSignals = quenvar::onLinux::setUpSignals();

    std::string commandLine = commandLineText(argc, argv);

    quenvar::chooseWindowSystem();
    // Qt gets the program's name alone: every argument belongs to the page's name, so that a page
    // called "-platform offscreen" or "-display :1" is opened, never taken for one of Qt's options.
    int qtArgumentCount = 1;
    quenvar::installStartupFailureReport();
    QApplication application(qtArgumentCount, argv);
    quenvar::removeStartupFailureReport();

    takeSignalsInEventLoop(heldSignals, application);
    quenvar::LinuxFileAccess files;
    quenvar::QtMainWindow window(std::move(commandLine));
    quenvar::FrmMain frmMain(window, files);
    window.connectTo(frmMain);
    frmMain.load();
    window.show();
    return QApplication::exec();
}
