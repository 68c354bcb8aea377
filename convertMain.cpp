#include <signal.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "command/convertCommand.h"
#include "platform/git/gitIgnoreRules.h"
#include "platform/posix/openFileLimit.h"
#include "platform/posix/posixCommandInput.h"
#include "platform/posix/posixConsole.h"
#include "platform/posix/posixFileAccess.h"
#include "platform/posix/posixFileTree.h"
#include "platform/posix/standardDescriptors.h"
#include "platform/posix/terminatingSignals.h"

int main(int argc, char** argv) {
    // Before anything is opened: nothing the command prints may go into a page.
    if (!quenvar::posix::openStandardDescriptors()) {
        return static_cast<int>(quenvar::ExitStatus::failed);
    }
    // Before any thread starts: a signal that asks the command to end waits, held in every
    // thread, and is seen between two pages; the pages under way end first.
    const int heldSignals = quenvar::posix::setUpSignals();
    // A reader of the output that goes away stops the run through a failed write, not by killing
    // the command in the middle of a page.
    ::signal(SIGPIPE, SIG_IGN);
    const std::size_t openFiles = quenvar::posix::allowAllOpenFiles();

    quenvar::PosixFileAccess files;
    const quenvar::PosixFileTree tree;
    quenvar::PosixConsole console;
    quenvar::StopRequest stop(quenvar::posix::waitingSignal);
    quenvar::PosixCommandInput input;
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
    // Ended by the signal itself, so that a shell that started the command sees it interrupted.
    if (stop.signal() != 0) quenvar::posix::actOnWaitingSignal(heldSignals);
    return static_cast<int>(status);
}
