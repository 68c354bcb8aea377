#include <signal.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "command/commandTexts.h"
#include "command/convertCommand.h"
#include "platform/git/gitIgnoreRules.h"
#include "platform/linux/linuxCommandInput.h"
#include "platform/linux/linuxConsole.h"
#include "platform/linux/linuxFileAccess.h"
#include "platform/linux/linuxFileTree.h"
#include "platform/linux/openFileLimit.h"
#include "platform/linux/standardDescriptors.h"
#include "platform/linux/terminatingSignals.h"

int main(int argc, char** argv) {
    // Before anything is opened: nothing the command prints may go into a page.
    if (!quenvar::onLinux::openStandardDescriptors()) {
        return static_cast<int>(quenvar::ExitStatus::failed);
    }
    // Before any thread starts: a signal that asks the command to end waits, held in every
    // thread, and is seen between two pages; the pages under way end first.
    const int heldSignals = quenvar::onLinux::setUpSignals();
    // Whatever the command waits on, a signal ends it soon; a page rewritten where it stands
    // ends whole first.
    quenvar::onLinux::endSoonAfterSignal(heldSignals,
                                         quenvar::commandTexts::stillFinishingInPlace());
    // A reader of the output that goes away stops the run through a failed write, not by killing
    // the command in the middle of a page.
    ::signal(SIGPIPE, SIG_IGN);
    const std::size_t openFiles = quenvar::onLinux::allowAllOpenFiles();

    quenvar::LinuxFileAccess files;
    const quenvar::LinuxFileTree tree;
    quenvar::LinuxConsole console;
    quenvar::StopRequest stop(quenvar::onLinux::waitingSignal);
    quenvar::LinuxCommandInput input;
    const quenvar::GitIgnoreRules ignores;
    quenvar::CommandSystem system{files,
                                  tree,
                                  console,
                                  stop,
                                  std::max(1u, std::thread::hardware_concurrency()),
                                  openFiles,
                                  QUENVAR_VERSION,
                                  input,
                                  ignores};
    const quenvar::ExitStatus status = quenvar::runConvertCommand({argv, argv + argc}, system);
    // Ended by the signal itself, so that a shell that started the command sees it interrupted,
    // even where it came as the command ended (the filter does not stop for one).
    quenvar::onLinux::actOnWaitingSignal(heldSignals);
    return static_cast<int>(status);
}
