#include "conversion/fileJob.h"

#include <new>
#include <optional>
#include <string_view>

#include "conversion/pageReader.h"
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

// Reads the page from its start and writes it converted, followed by CR LF.
std::optional<PhaseFailure> writeConverted(PageFile& page, PageReader& reader, Mode mode,
                                           TextEncoding encoding) {
    PieceConverter converter(mode, encoding);
    std::string scratch;
    reader.restart();
    for (;;) {
        const Result<std::string_view> piece = reader.next();
        if (!piece) return PhaseFailure{Phase::reading, piece.failure()};
        if (piece->empty()) break;
        if (auto failed = page.write(converter.convert(*piece, scratch))) {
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
        EncodingDetector detector(files.platformEncoding());
        PageReader reader(*page, detector, pieceSize);
        // Most pages are read whole before anything is written. A longer one is written, in the
        // encoding its first piece shows, while the rest of it is read for the first time, so
        // that the disk need not wait for a reading of its own. Should the whole page choose
        // otherwise, that writing is given up: the page is written again in the encoding chosen,
        // or the reason it is refused is shown.
        const Result<bool> readWhole = reader.readHead();
        if (!readWhole) return PhaseFailure{Phase::reading, readWhole.failure()};
        bool encodingKnown = *readWhole;
        Result<TextEncoding> encoding =
            encodingKnown ? detector.encoding() : detector.encodingSoFar();
        for (;;) {
            if (!encoding) return PhaseFailure{Phase::reading, encoding.failure()};
            const TextEncoding writtenAs = *encoding;
            if (auto failed = page->startReplacing()) return PhaseFailure{Phase::writing, *failed};
            replacing = true;
            if (auto failed = writeConverted(*page, reader, mode, writtenAs)) {
                return abandon(*page, *failed);
            }
            if (encodingKnown) break;
            encoding = detector.encoding();
            encodingKnown = true;
            if (encoding && *encoding == writtenAs) break;
            replacing = false;
            if (auto restoring = page->abandonReplacing()) {
                return PhaseFailure{Phase::writing, *restoring};
            }
        }
        if (auto finishing = page->finishReplacing()) {
            return PhaseFailure{Phase::writing, *finishing};
        }
        return std::nullopt;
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
