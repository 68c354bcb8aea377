/*
 * Expands each named path into the pages it stands for and tries to restore each interrupted page,
 * writing one line per page as it goes.
 */
#include "command/restorePages.h"

#include "command/commandTexts.h"
#include "conversion/reasonText.h"

namespace quenvar {

ExitStatus restorePages(const std::vector<std::string>& paths, CommandSystem& system) {
    bool allPutBack = true;
    for (const std::string& named : paths) {
        for (const std::string& path : system.input.expand(named)) {
            const Result<std::string> kept = system.files.restoreInterrupted(path);
            if (kept) {
                (void)system.console.writeOut(commandTexts::restoredLine(path, *kept));
            } else {
                // One failure does not end the loop; the remaining pages are still tried, and only
                // the exit status records it.
                allPutBack = false;
                (void)system.console.writeError(
                    commandTexts::notRestoredLine(path, reasonText(kept.failure())));
            }
        }
    }
    return allPutBack ? ExitStatus::allDone : ExitStatus::failed;
}

}  // namespace quenvar
