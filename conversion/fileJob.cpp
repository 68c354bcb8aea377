#include "conversion/fileJob.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/pageConverter.h"
#include "conversion/pageReader.h"
#include "conversion/pageSurvey.h"

namespace quenvar {
namespace {

constexpr std::string_view lineEnd = "\r\n";

// How much of a piece is converted at a time: what its conversion holds is this much, grown by
// the longest reference, at most, however the page is read.
constexpr std::size_t convertedAtOnce = std::size_t{64} << 10;

PageOutcome failed(Phase phase, Failure failure) {
    return {false, PageFailure{phase, std::move(failure)}};
}

// One page from its opening to its new content written.
class PageWriting {
  public:
    PageWriting(const PageRequest& request, const std::string& path, std::unique_ptr<PageFile> page,
                FileAccess& files)
        : request_(request),
          page_(std::move(page)),
          // A page that is rewritten whatever it holds is looked at for its encoding alone.
          survey_(request.mode, request.characters, path, files.platformEncoding(),
                  request.rewriting != Rewriting::alwaysWithLineEnd),
          reader_(*page_, survey_, pagePieceSize) {}

    WrittenPage run() {
        try {
            const Result<bool> readWhole = reader_.readHead();
            if (!readWhole) return {failed(Phase::reading, readWhole.failure()), nullptr};
            // A page that its first piece refuses is refused without reading further.
            const Result<TextEncoding> encoding =
                *readWhole ? survey_.encoding() : survey_.encodingSoFar();
            if (!encoding) return {failed(Phase::reading, encoding.failure()), nullptr};
            if (request_.rewriting == Rewriting::alwaysWithLineEnd) {
                return writeWithLineEnd(*encoding, *readWhole);
            }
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
    // A page that is refused is refused before anything is written.
    WrittenPage writeChanges() {
        const Result<PageVerdict> read = readThrough();
        if (!read) return {failed(Phase::reading, read.failure()), nullptr};
        if (!read->changes || request_.rewriting == Rewriting::checkOnly) {
            return {{read->changes, std::nullopt}, nullptr};
        }
        if (auto failure = page_->startReplacing()) {
            return {failed(Phase::writing, *failure), nullptr};
        }
        replacing_ = true;
        if (auto failure = writeConverted(read->encoding, {})) return {abandon(*failure), nullptr};
        return written();
    }

    // Every page changes, by its line end at least. Most pages are read whole before anything is
    // written. A longer one is written, in the encoding its first piece shows (`shown`), while the
    // rest of it is read for the first time, so that the disk need not wait for a reading of its
    // own. Should the whole page choose otherwise, that writing is given up: the page is written
    // again in the encoding chosen, or the reason it is refused is given. An XML page that may be
    // refused for the names it would be given is read through before anything is written.
    WrittenPage writeWithLineEnd(TextEncoding shown, bool encodingKnown) {
        Result<TextEncoding> encoding = shown;
        if (survey_.mayNeedNamesFromDoctype()) {
            const Result<PageVerdict> read = readThrough();
            if (!read) return {failed(Phase::reading, read.failure()), nullptr};
            encoding = read->encoding;
            encodingKnown = true;
        }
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
            encoding = survey_.encoding();
            encodingKnown = true;
            if (encoding && *encoding == writtenAs) return written();
            replacing_ = false;
            if (auto restoring = page_->abandonReplacing()) {
                return {failed(Phase::writing, std::move(*restoring)), nullptr};
            }
        }
    }

    // Reads the page through, from what readHead() read, for the survey's verdict.
    Result<PageVerdict> readThrough() {
        for (;;) {
            const Result<std::string_view> piece = reader_.next();
            if (!piece) return piece.failure();
            if (piece->empty()) return survey_.verdict();
        }
    }

    // Reads the page from its start and writes it converted, followed by `ending`.
    std::optional<PageFailure> writeConverted(TextEncoding encoding, std::string_view ending) {
        PageConverter converter = survey_.converterFor(encoding);
        std::string scratch;
        reader_.restart();
        for (;;) {
            const Result<std::string_view> piece = reader_.next();
            if (!piece) return PageFailure{Phase::reading, piece.failure()};
            if (piece->empty()) break;
            for (std::string_view rest = *piece; !rest.empty();) {
                const std::string_view slice = rest.substr(0, convertedAtOnce);
                if (auto failure = page_->write(converter.convert(slice, scratch))) {
                    return PageFailure{Phase::writing, *failure};
                }
                rest.remove_prefix(slice.size());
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
    PageSurvey survey_;
    PageReader reader_;
    bool replacing_ = false;
};

}  // namespace

WrittenPage writePage(const PageRequest& request, const std::string& path, FileAccess& files,
                      const std::optional<EntryIdentity>& expected) {
    try {
        Result<std::unique_ptr<PageFile>> opened = files.open(path, expected);
        if (!opened) return {failed(Phase::reading, opened.failure()), nullptr};
        return PageWriting(request, path, std::move(*opened), files).run();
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
