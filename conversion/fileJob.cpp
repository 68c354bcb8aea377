#include "conversion/fileJob.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/encodingDetector.h"
#include "conversion/markup.h"
#include "conversion/pageConverter.h"
#include "conversion/pageReader.h"

namespace quenvar {
namespace {

constexpr std::string_view lineEnd = "\r\n";

// How much of a piece is converted at a time: what its conversion holds is this much, grown by
// the longest reference, at most, however the page is read.
constexpr std::size_t convertedAtOnce = std::size_t{64} << 10;
// And where two conversions are only compared, which writes nothing, so that fewer calls do not
// pay: what the comparison holds is three such conversions.
constexpr std::size_t watchedAtOnce = std::size_t{16} << 10;

PageOutcome failed(Phase phase, Failure failure) {
    return {false, PageFailure{phase, std::move(failure)}};
}

// Whether converting a page writes a named reference, seen as the page is read. Every character
// of the fourteen and of French has a name; of all the others, only those HTML names do, and a
// page whose conversion by name is the one by number holds none of them.
class NamesWatch {
  public:
    NamesWatch(const PageRequest& request, TextEncoding encoding, Markup markup)
        : watching_(request.characters.set == CharacterSet::all),
          byName_(request.mode, encoding, markup, request.characters),
          byNumber_(request.mode, encoding, markup, {request.characters.set, true}) {}

    void see(std::string_view piece) {
        for (std::string_view rest = piece; !rest.empty() && watching_ && !writesNames_;) {
            const std::string_view slice = rest.substr(0, watchedAtOnce);
            namesAhead_ += byName_.convert(slice, scratch_);
            numbersAhead_ += byNumber_.convert(slice, scratch_);
            compare();
            rest.remove_prefix(slice.size());
        }
    }
    // Once the page has ended.
    bool writesNames() {
        if (!watching_ || writesNames_) return true;
        namesAhead_ += byName_.finish();
        numbersAhead_ += byNumber_.finish();
        compare();
        return writesNames_ || namesAhead_ != numbersAhead_;
    }

  private:
    // Only what both conversions have written so far is compared, and then forgotten.
    void compare() {
        const std::size_t both = std::min(namesAhead_.size(), numbersAhead_.size());
        if (namesAhead_.compare(0, both, numbersAhead_, 0, both) != 0) writesNames_ = true;
        namesAhead_.erase(0, both);
        numbersAhead_.erase(0, both);
    }

    bool watching_;
    PageConverter byName_;
    PageConverter byNumber_;
    std::string scratch_, namesAhead_, numbersAhead_;
    bool writesNames_ = false;
};

// One page from its opening to its new content written.
class PageWriting {
  public:
    PageWriting(const PageRequest& request, const std::string& path, std::unique_ptr<PageFile> page,
                FileAccess& files)
        : request_(request),
          xmlByName_(hasXmlName(path)),
          page_(std::move(page)),
          // An XML page that declares no encoding is UTF-8, on every platform.
          detector_(xmlByName_ ? TextEncoding::utf8 : files.platformEncoding()),
          reader_(*page_, detector_, pagePieceSize) {}

    WrittenPage run() {
        try {
            const Result<bool> readWhole = reader_.readHead();
            if (!readWhole) return {failed(Phase::reading, readWhole.failure()), nullptr};
            // A page that its first piece refuses is refused without reading further.
            const Result<TextEncoding> encoding =
                *readWhole ? detector_.encoding() : detector_.encodingSoFar();
            if (!encoding) return {failed(Phase::reading, encoding.failure()), nullptr};
            markup_ = xmlByName_ || detector_.declaresXml() ? Markup::xml : Markup::html;
            if (request_.rewriting == Rewriting::alwaysWithLineEnd) {
                return writeWithLineEnd(*encoding, *readWhole);
            }
            return writeChanges(*readWhole);
        } catch (const std::bad_alloc&) {
            const Failure outOfMemory{FailureReason::outOfMemory};
            if (!replacing_) return {failed(Phase::reading, outOfMemory), nullptr};
            // A page given up while it was finished has put its old content back itself.
            if (!page_) return {failed(Phase::writing, outOfMemory), nullptr};
            return {abandon({Phase::writing, outOfMemory}), nullptr};
        }
    }

  private:
    // What reading a page through shows: its encoding, and whether converting it changes it.
    struct ReadThrough {
        TextEncoding encoding;
        bool changes;
    };

    // A page that is refused is refused before anything is written. `headIsWhole`: as for
    // readThrough().
    WrittenPage writeChanges(bool headIsWhole) {
        const Result<ReadThrough> read = readThrough(headIsWhole);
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
        if (needsNamesFromDoctype()) {
            const Result<ReadThrough> read = readThrough(encodingKnown);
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
            encoding = detector_.encoding();
            encodingKnown = true;
            if (encoding && *encoding == writtenAs) return written();
            replacing_ = false;
            if (auto restoring = page_->abandonReplacing()) {
                return {failed(Phase::writing, std::move(*restoring)), nullptr};
            }
        }
    }

    // Whether converting the page may give it named references that only a DOCTYPE can name.
    bool needsNamesFromDoctype() const {
        return markup_ == Markup::xml && request_.mode == toReferences &&
               !request_.characters.numeric;
    }

    // Reads the page through, from what readHead() read, to choose its encoding and to see whether
    // it changes at all. Which encoding a longer page has is only known at its end, so both that
    // it may have are followed where characters are looked for, and where references may stand
    // for characters that one of them lacks; the fourteen letters' references change a page alike
    // in both. An XML page that would be given names that it has no DOCTYPE for is refused. A
    // page that readHead() read whole (`headIsWhole`) has its encoding known at once. The last
    // piece of a page is looked at from where a change could be, and not at all where none
    // could.
    Result<ReadThrough> readThrough(bool headIsWhole) {
        std::optional<TextEncoding> known;
        if (headIsWhole) {
            const Result<TextEncoding> encoding = detector_.encoding();
            if (!encoding) return encoding.failure();
            known = *encoding;
        }
        const bool byEncoding =
            request_.mode == toReferences || request_.characters.set != CharacterSet::fourteen;
        const bool followUtf8 = !byEncoding || !known || *known == TextEncoding::utf8;
        const bool followSingleByte = byEncoding && (!known || *known != TextEncoding::utf8);
        PageConverter asSingleByte(request_.mode, detector_.singleByteEncoding(), markup_,
                                   request_.characters);
        PageConverter asUtf8(request_.mode, TextEncoding::utf8, markup_, request_.characters);
        bool changesAsSingleByte = false;
        bool changesAsUtf8 = false;
        // Only an XML page that may be refused asks which references its conversion writes.
        std::optional<NamesWatch> namesAsSingleByte, namesAsUtf8;
        if (needsNamesFromDoctype()) {
            if (followSingleByte) {
                namesAsSingleByte.emplace(request_, detector_.singleByteEncoding(), markup_);
            }
            if (followUtf8) namesAsUtf8.emplace(request_, TextEncoding::utf8, markup_);
        }
        for (;;) {
            const Result<std::string_view> piece = reader_.next();
            if (!piece) return piece.failure();
            if (piece->empty()) break;
            const auto changes = [&](PageConverter& converter) {
                return reader_.ended() ? converter.changesToTheEnd(*piece)
                                       : converter.changes(*piece);
            };
            if (followUtf8) changesAsUtf8 = changes(asUtf8);
            if (followSingleByte) changesAsSingleByte = changes(asSingleByte);
            if (namesAsUtf8) namesAsUtf8->see(*piece);
            if (namesAsSingleByte) namesAsSingleByte->see(*piece);
        }
        const Result<TextEncoding> encoding = detector_.encoding();
        if (!encoding) return encoding.failure();
        const bool asUtf8Decides = *encoding == TextEncoding::utf8 || !byEncoding;
        const bool changes = asUtf8Decides ? changesAsUtf8 : changesAsSingleByte;
        // A page that nothing changes stays as readable as it was.
        if (changes && needsNamesFromDoctype() &&
            !(asUtf8Decides ? asUtf8 : asSingleByte).doctypeGivesHtmlNames() &&
            (asUtf8Decides ? namesAsUtf8 : namesAsSingleByte)->writesNames()) {
            return Failure{FailureReason::xmlWithoutNames};
        }
        return ReadThrough{*encoding, changes};
    }

    // Reads the page from its start and writes it converted, followed by `ending`.
    std::optional<PageFailure> writeConverted(TextEncoding encoding, std::string_view ending) {
        PageConverter converter(request_.mode, encoding, markup_, request_.characters);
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
    const bool xmlByName_;
    Markup markup_ = Markup::html;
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
