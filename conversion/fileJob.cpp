#include "conversion/fileJob.h"

#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/pieceConverter.h"
#include "conversion/reasonText.h"
#include "conversion/textEncoding.h"

namespace quenvar {
namespace {

enum class Phase { reading, writing };

struct PhaseFailure {
    Phase phase;
    Failure failure;
};

constexpr std::string_view lineEnd = "\r\n";

// The page is read and written in pieces of this size, so that the memory a run needs does not
// grow with the page.
constexpr std::size_t pieceSize = std::size_t{256} << 10;

// Reads the whole page once to choose its encoding.
Result<TextEncoding> chooseEncoding(PageFile& page, std::vector<char>& buffer,
                                    TextEncoding undeclared) {
    EncodingDetector detector(undeclared);
    for (;;) {
        const Result<std::size_t> count = page.read(buffer);
        if (!count) return count.failure();
        if (*count == 0) return detector.encoding();
        detector.feed({buffer.data(), *count});
    }
}

// Reads the page again from its start and writes it converted, followed by CR LF.
std::optional<PhaseFailure> writeConverted(PageFile& page, std::vector<char>& buffer, Mode mode,
                                           TextEncoding encoding) {
    PieceConverter converter(mode, encoding);
    std::string scratch;
    for (;;) {
        const Result<std::size_t> count = page.read(buffer);
        if (!count) return PhaseFailure{Phase::reading, count.failure()};
        if (*count == 0) break;
        if (auto failed = page.write(converter.convert({buffer.data(), *count}, scratch))) {
            return PhaseFailure{Phase::writing, *failed};
        }
    }
    scratch.assign(converter.finish());
    scratch += lineEnd;
    if (auto failed = page.write(scratch)) return PhaseFailure{Phase::writing, *failed};
    return std::nullopt;
}

// Gives up the new content after `failed`. A page that could not be put back as it was matters
// more than why writing stopped.
PhaseFailure abandon(PageFile& page, PhaseFailure failed) {
    if (auto restoring = page.abandonReplacing()) return {Phase::writing, *restoring};
    return failed;
}

// One run from reading to writing; what failed, or nothing on success.
std::optional<PhaseFailure> convertFile(Mode mode, const std::string& path, WindowServices& ui,
                                        FileAccess& files) {
    ui.setBusyCursor(true);
    std::unique_ptr<PageFile> page;
    bool replacing = false;
    try {
        Result<std::unique_ptr<PageFile>> opened = files.open(path);
        if (!opened) return PhaseFailure{Phase::reading, opened.failure()};
        page = std::move(*opened);
        std::vector<char> buffer(pieceSize);
        const Result<TextEncoding> encoding =
            chooseEncoding(*page, buffer, files.platformEncoding());
        if (!encoding) return PhaseFailure{Phase::reading, encoding.failure()};

        if (auto failed = page->startReplacing()) return PhaseFailure{Phase::writing, *failed};
        replacing = true;
        const std::optional<PhaseFailure> failed = writeConverted(*page, buffer, mode, *encoding);
        if (!failed) {
            if (auto finishing = page->finishReplacing()) {
                return PhaseFailure{Phase::writing, *finishing};
            }
            return std::nullopt;
        }
        return abandon(*page, *failed);
    } catch (const std::bad_alloc&) {
        const Failure outOfMemory{FailureReason::outOfMemory};
        if (!replacing) return PhaseFailure{Phase::reading, outOfMemory};
        return abandon(*page, {Phase::writing, outOfMemory});
    }
}

}  // namespace

void change(Mode mode, const std::string& path, WindowServices& ui, FileAccess& files) {
    for (;;) {
        ui.setCommandsEnabled(false);
        const std::optional<PhaseFailure> failed = convertFile(mode, path, ui, files);
        ui.setBusyCursor(false);
        if (!failed) {
            ui.showMessage({"Operation on " + path + " complete.", "", MessageStyle::information,
                            std::string(programTitle)});
            break;
        }
        const std::string_view word = failed->phase == Phase::reading ? "reading" : "writing";
        const Message message{"Error while " + std::string(word) + " " + path,
                              reasonText(failed->failure), MessageStyle::critical, "IO Error"};
        if (ui.showMessage(message) != MessageAnswer::retry) break;
    }
    ui.setCommandsEnabled(true);
}

}  // namespace quenvar
