#include "window/conversionDialogue.h"

#include "conversion/fileJob.h"
#include "conversion/reasonText.h"
#include "window/windowTexts.h"

namespace quenvar {

void convertWithDialogue(Mode mode, const std::string& path, WindowServices& services,
                         FileAccess& files) {
    for (;;) {
        services.setCommandsEnabled(false);
        services.setBusyCursor(true);
        const PageOutcome outcome = convertPage({mode, Rewriting::alwaysWithLineEnd}, path, files);
        services.setBusyCursor(false);
        if (!outcome.failure) {
            services.showMessage({windowTexts::conversionDone(path), "", MessageStyle::information,
                                  std::string(windowTexts::programTitle)});
            break;
        }
        const Message message{windowTexts::conversionFailed(outcome.failure->phase, path),
                              reasonText(outcome.failure->failure), MessageStyle::critical,
                              std::string(windowTexts::failureTitle)};
        if (services.showMessage(message) != MessageAnswer::retry) break;
    }
    services.setCommandsEnabled(true);
}

}  // namespace quenvar
