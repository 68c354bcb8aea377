#include "window/conversionDialogue.h"

#include "conversion/fileJob.h"
#include "conversion/reasonText.h"
#include "window/windowTexts.h"

namespace quenvar {

void convertWithDialogue(Mode mode, const std::string& path, WindowServices& ui,
                         FileAccess& files) {
    for (;;) {
        ui.setCommandsEnabled(false);
        ui.setBusyCursor(true);
        const PageOutcome outcome = convertPage({mode, Rewriting::alwaysWithLineEnd}, path, files);
        ui.setBusyCursor(false);
        if (!outcome.failure) {
            ui.showMessage({windowTexts::conversionDone(path), "", MessageStyle::information,
                            std::string(windowTexts::programTitle)});
            break;
        }
        const Message message{windowTexts::conversionFailed(outcome.failure->phase, path),
                              reasonText(outcome.failure->failure), MessageStyle::critical,
                              std::string(windowTexts::failureTitle)};
        if (ui.showMessage(message) != MessageAnswer::retry) break;
    }
    ui.setCommandsEnabled(true);
}

}  // namespace quenvar
