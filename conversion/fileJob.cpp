#include "conversion/fileJob.h"

#include <array>
#include <new>
#include <optional>
#include <string_view>

namespace quenvar {
namespace {

enum class Phase { reading, writing };

constexpr std::string_view lineEnd = "\r\n";

// One run from reading to writing; returns the phase that failed, or nothing on success.
std::optional<Phase> convertFile(Mode mode, const std::string& path, WindowServices& ui,
                                 FileAccess& files) {
    ui.setBusyCursor(true);
    std::optional<std::string> content = files.readWhole(path);
    if (!content) return Phase::reading;
    const std::optional<TextEncoding> encoding = identifyEncoding(*content);
    if (!encoding) return Phase::reading;
    std::string converted;
    try {
        converted = convertText(std::move(*content), mode, *encoding);
    } catch (const std::bad_alloc&) {
        return Phase::reading;
    }
    const std::array<std::string_view, 2> parts = {converted, lineEnd};
    if (!files.replaceWhole(path, parts)) return Phase::writing;
    return std::nullopt;
}

}  // namespace

void change(Mode mode, const std::string& path, WindowServices& ui, FileAccess& files) {
    for (;;) {
        ui.setCommandsEnabled(false);
        const std::optional<Phase> failed = convertFile(mode, path, ui, files);
        ui.setBusyCursor(false);
        if (!failed) {
            ui.showMessage({"Operation on " + path + " complete.", "", MessageStyle::information,
                            std::string(programTitle)});
            break;
        }
        const std::string_view word = *failed == Phase::reading ? "reading" : "writing";
        const std::string message = "Error while " + std::string(word) + " " + path;
        if (ui.showMessage({message, "", MessageStyle::critical, "IO Error"}) !=
            MessageAnswer::retry) {
            break;
        }
    }
    ui.setCommandsEnabled(true);
}

}  // namespace quenvar
