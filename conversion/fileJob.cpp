#include "conversion/fileJob.h"

#include <new>
#include <string_view>

#include "conversion/encodingDetector.h"
#include "conversion/pageReader.h"
#include "conversion/pieceConverter.h"

namespace quenvar {
namespace {

constexpr std::string_view lineEnd = "\r\n";

PageOutcome failed(Phase phase, Failure failure) {
    return {false, PageFailure{phase, std::move(failure)}};
}

// One page from its opening to its new content written.
class PageWriting {
  public:
    PageWriting(const PageRequest& request, std::unique_ptr<PageFile> page, FileAccess& files)
        : request_(request),
          page_(std::move(page)),
          detector_(files.platformEncoding()),
          reader_(*page_, detector_, pagePieceSize) {}

    WrittenPage run() {
        try {
            if (request_.rewriting == Rewriting::alwaysWithLineEnd) return writeWithLineEnd();
            return writeChanges();
        } catch (const std::bad_alloc&) {
            const Failure outOfMemory{FailureReason::outOfMemory};
            if (!replacing_) return {failed(Phase::reading, outOfMemory), nullptr};
            // A page given up while it was finished has put its old content back itself.
            if (!page_) return {failed(Phase::writing, outOfMemory), nullptr};
            return {abandon({Phase::writing, outOfMemory}), nullptr};
        }
    }

  private:
    // Reads the page once through, to choose its encoding and to see whether it changes at all;
    // a page that does not is left alone. Which encoding the page has is only known at its end,
    // so both that it may have are followed where letters are looked for; references are the
    // same bytes in both.
    WrittenPage writeChanges() {
        const bool followBoth = request_.mode == toReferences;
        PieceConverter asWindows1252(request_.mode, TextEncoding::windows1252);
        PieceConverter asUtf8(request_.mode, TextEncoding::utf8);
        bool changesAsWindows1252 = false;
        bool changesAsUtf8 = false;
        for (;;) {
            const Result<std::string_view> piece = reader_.next();
            if (!piece) return {failed(Phase::reading, piece.failure()), nullptr};
            if (piece->empty()) break;
            changesAsUtf8 = changesAsUtf8 || asUtf8.changes(*piece);
            if (followBoth) {
                changesAsWindows1252 = changesAsWindows1252 || asWindows1252.changes(*piece);
            }
        }
        const Result<TextEncoding> encoding = detector_.encoding();
        if (!encoding) return {failed(Phase::reading, encoding.failure()), nullptr};
        const TextEncoding writtenAs = *encoding;
        const bool changes =
            writtenAs == TextEncoding::utf8 || !followBoth ? changesAsUtf8 : changesAsWindows1252;
        if (!changes || request_.rewriting == Rewriting::checkOnly) {
            return {{changes, std::nullopt}, nullptr};
        }
        if (auto failure = page_->startReplacing()) {
            return {failed(Phase::writing, *failure), nullptr};
        }
        replacing_ = true;
        if (auto failure = writeConverted(writtenAs, {})) return {abandon(*failure), nullptr};
        return written();
    }

    // Every page changes, by its line end at least. Most pages are read whole before anything is
    // written. A longer one is written, in the encoding its first piece shows, while the rest of
    // it is read for the first time, so that the disk need not wait for a reading of its own.
    // Should the whole page choose otherwise, that writing is given up: the page is written again
    // in the encoding chosen, or the reason it is refused is given.
    WrittenPage writeWithLineEnd() {
        const Result<bool> readWhole = reader_.readHead();
        if (!readWhole) return {failed(Phase::reading, readWhole.failure()), nullptr};
        bool encodingKnown = *readWhole;
        Result<TextEncoding> encoding =
            encodingKnown ? detector_.encoding() : detector_.encodingSoFar();
        for (;;) {
            if (!encoding) return {failed(Phase::reading, encoding.failure()), nullptr};
            const TextEncoding writtenAs = *encoding;
            if (auto failure = page_->startReplacing()) {
                return {failed(Phase::writing, *failure), nullptr};
            }
            replacing_ = true;
            if (auto failure = writeConverted(writtenAs, lineEnd)) {
                return {abandon(*failure), nullptr};
            }
            if (encodingKnown) return written();
            encoding = detector_.encoding();
            encodingKnown = true;
            if (encoding && *encoding == writtenAs) return written();
            replacing_ = false;
            if (auto restoring = page_->abandonReplacing()) {
                return {failed(Phase::writing, std::move(*restoring)), nullptr};
            }
        }
    }

    // Reads the page from its start and writes it converted, followed by `ending`.
    std::optional<PageFailure> writeConverted(TextEncoding encoding, std::string_view ending) {
        PieceConverter converter(request_.mode, encoding);
        std::string scratch;
        reader_.restart();
        for (;;) {
            const Result<std::string_view> piece = reader_.next();
            if (!piece) return PageFailure{Phase::reading, piece.failure()};
            if (piece->empty()) break;
            if (auto failure = page_->write(converter.convert(*piece, scratch))) {
                return PageFailure{Phase::writing, *failure};
            }
        }
        scratch.assign(converter.finish());
        scratch += ending;
        if (auto failure = page_->write(scratch)) return PageFailure{Phase::writing, *failure};
        return std::nullopt;
    }

    // Gives up the new content after `failure`. A page that could not be put back as it was
    // matters more than why writing stopped.
    PageOutcome abandon(PageFailure failure) {
        replacing_ = false;
        if (auto restoring = page_->abandonReplacing()) {
            return failed(Phase::writing, std::move(*restoring));
        }
        return {false, std::move(failure)};
    }

    WrittenPage written() {
        if (page_->mustFinishAtOnce()) return {finishPage(std::move(page_)), nullptr};
        return {{true, std::nullopt}, std::move(page_)};
    }

    const PageRequest& request_;
    std::unique_ptr<PageFile> page_;
    EncodingDetector detector_;
    PageReader reader_;
    bool replacing_ = false;
};

}  // namespace

WrittenPage writePage(const PageRequest& request, const std::string& path, FileAccess& files,
                      const std::optional<EntryIdentity>& expected) {
    try {
        Result<std::unique_ptr<PageFile>> opened = files.open(path, expected);
        if (!opened) return {failed(Phase::reading, opened.failure()), nullptr};
        return PageWriting(request, std::move(*opened), files).run();
    } catch (const std::bad_alloc&) {
        return {failed(Phase::reading, Failure{FailureReason::outOfMemory}), nullptr};
    }
}

PageOutcome finishPage(std::unique_ptr<PageFile> written) {
    if (auto failure = finishAlone(std::move(written))) return failed(Phase::writing, *failure);
    return {true, std::nullopt};
}

std::vector<PageOutcome> finishPages(PageBatch& written) {
    const std::vector<std::optional<Failure>> failures = written.finish();
    std::vector<PageOutcome> outcomes;
    for (const std::optional<Failure>& failure : failures) {
        outcomes.push_back(failure ? failed(Phase::writing, *failure) : PageOutcome{true, {}});
    }
    return outcomes;
}

PageOutcome convertPage(const PageRequest& request, const std::string& path, FileAccess& files) {
    WrittenPage page = writePage(request, path, files);
    if (!page.written) return page.outcome;
    return finishPage(std::move(page.written));
}

}  // namespace quenvar
