// Checks the conversion against its slow reference on arbitrary texts, in both directions, every
// encoding and every choice of characters, as a text and as a page, HTML or XML, whose raw text is
// kept; the conversion in pieces, and the search for a change, against the whole-text one, with
// the pieces cut where the input says, down to one byte; and the UTF-8 check, whole and in
// pieces, and the UTF-8 decoding, against plain decoding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/encodingDetector.h"
#include "conversion/pageConverter.h"
#include "conversion/pieceConverter.h"
#include "conversion/utf8.h"
#include "referenceConversion.h"
#include "referencePageConversion.h"
#include "referenceUtf8.h"

namespace {

void fail(const char* what, quenvar::Mode mode, quenvar::TextEncoding encoding,
          quenvar::CharacterChoice characters, const char* markup = "text") {
    std::fprintf(stderr, "%s: mode %d, encoding %d, set %d%s, %s\n", what, mode,
                 static_cast<int>(encoding), static_cast<int>(characters.set),
                 characters.numeric ? ", numeric" : "", markup);
    std::abort();
}

// The page cut into pieces where the input says, converted piece by piece, and joined again;
// whether a converter that looks for changes only saw some, and one that looked at the last piece
// as the page's last bytes; and whether the first saw the page's DOCTYPE give names, and the
// second where the page changes.
struct InPieces {
    std::string converted;
    bool changes = false;
    bool changesToTheEnd = false;
    bool doctypeGivesNames = false;
    bool doctypeGivesNamesToTheEnd = false;
    // Whether two converters that look at once, as this encoding and another, saw what each
    // looking alone saw.
    bool twinsAgree = true;
};
InPieces convertPageInPieces(const std::string& page, quenvar::Mode mode,
                             quenvar::TextEncoding encoding, quenvar::CharacterChoice characters,
                             quenvar::Markup markup, const std::vector<std::size_t>& pieceSizes) {
    quenvar::PageConverter converter(mode, encoding, markup, characters);
    quenvar::PageConverter looker(mode, encoding, markup, characters);
    quenvar::PageConverter lookerToTheEnd(mode, encoding, markup, characters);
    const quenvar::TextEncoding other = encoding == quenvar::TextEncoding::utf8
                                            ? quenvar::TextEncoding::windows1252
                                            : quenvar::TextEncoding::utf8;
    quenvar::PageConverter twin(mode, encoding, markup, characters);
    quenvar::PageConverter otherTwin(mode, other, markup, characters);
    quenvar::PageConverter otherAlone(mode, other, markup, characters);
    InPieces result;
    std::string scratch;
    for (std::size_t at = 0, cut = 0; at < page.size(); ++cut) {
        const std::string_view piece =
            std::string_view(page).substr(at, pieceSizes[cut % pieceSizes.size()]);
        result.converted += converter.convert(piece, scratch);
        if (looker.changes(piece)) result.changes = true;
        quenvar::PageConverter::changesOfBoth(twin, otherTwin, piece);
        if (twin.changed() != looker.changed() ||
            otherTwin.changed() != otherAlone.changes(piece)) {
            result.twinsAgree = false;
        }
        at += piece.size();
        const bool last = at == page.size();
        if (last ? lookerToTheEnd.changesToTheEnd(piece) : lookerToTheEnd.changes(piece)) {
            result.changesToTheEnd = true;
        }
    }
    result.converted += converter.finish();
    result.doctypeGivesNames = looker.doctypeGivesHtmlNames();
    result.doctypeGivesNamesToTheEnd = lookerToTheEnd.doctypeGivesHtmlNames();
    return result;
}

// The page conversion against its reference, whole and in pieces.
void checkPage(const std::string& text, quenvar::Mode mode, quenvar::TextEncoding encoding,
               quenvar::CharacterChoice characters, quenvar::Markup markup,
               const std::vector<std::size_t>& pieceSizes) {
    const bool xml = markup == quenvar::Markup::xml;
    const char* const markupName = xml ? "XML" : "HTML";
    const std::string whole = convertPageText(text, mode, encoding, markup, characters);
    if (whole != quenvar::testing::referencePageConversion(text, mode, encoding, xml, characters)) {
        fail("page conversion differs from the reference", mode, encoding, characters, markupName);
    }
    const InPieces inPieces =
        convertPageInPieces(text, mode, encoding, characters, markup, pieceSizes);
    if (inPieces.converted != whole) {
        fail("page conversion in pieces differs from the whole", mode, encoding, characters,
             markupName);
    }
    if (inPieces.changes != (whole != text) || inPieces.changesToTheEnd != inPieces.changes ||
        !inPieces.twinsAgree) {
        fail("a page's changes are seen otherwise than made", mode, encoding, characters,
             markupName);
    }
    quenvar::PageConverter wholeLooker(mode, encoding, markup, characters);
    wholeLooker.changes(text);
    if (inPieces.doctypeGivesNames != wholeLooker.doctypeGivesHtmlNames() ||
        (inPieces.changes && inPieces.doctypeGivesNamesToTheEnd != inPieces.doctypeGivesNames)) {
        fail("a DOCTYPE read in pieces says otherwise than whole", mode, encoding, characters,
             markupName);
    }
}

// Well-formed UTF-8 decoded by the conversion's decoder, a character at a time.
std::u32string decodedOneByOne(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const quenvar::Utf8Character character = quenvar::decodeUtf8(text.substr(at));
        if (character.form != quenvar::Utf8Character::Form::whole) {
            std::fprintf(stderr, "the UTF-8 decoding refuses a well-formed character\n");
            std::abort();
        }
        decoded += character.codePoint;
        at += character.length;
    }
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quenvar;
    FuzzedDataProvider input(data, size);
    // The last bytes choose where the text is cut, and the characters that its conversion as a
    // page takes (each choice of them is tried on the text alone); the bytes before them are the
    // text.
    std::vector<std::size_t> pieceSizes(input.ConsumeIntegralInRange<std::size_t>(1, 8));
    for (std::size_t& pieceSize : pieceSizes) {
        pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 16);
    }
    const auto pageSet = static_cast<CharacterSet>(input.ConsumeIntegralInRange<int>(0, 2));
    const CharacterChoice pageCharacters{pageSet, input.ConsumeBool()};
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::optional<std::u32string> characters = testing::referenceDecodeUtf8(text);
    if (isValidUtf8(text) != characters.has_value()) {
        std::fprintf(stderr, "the UTF-8 check differs from plain decoding\n");
        std::abort();
    }
    if (characters && decodedOneByOne(text) != *characters) {
        std::fprintf(stderr, "the UTF-8 decoding differs from plain decoding\n");
        std::abort();
    }
    EncodingDetector detector(TextEncoding::utf8);
    for (std::size_t at = 0, cut = 0; at < text.size(); ++cut) {
        const std::size_t pieceSize = pieceSizes[cut % pieceSizes.size()];
        detector.feed(std::string_view(text).substr(at, pieceSize));
        at += pieceSize;
    }
    const Result<TextEncoding> chosenInPieces = detector.encoding();
    const Result<TextEncoding> chosenWhole = identifyEncoding(text, TextEncoding::utf8);
    if (bool(chosenInPieces) != bool(chosenWhole) ||
        (chosenWhole && *chosenInPieces != *chosenWhole) ||
        (!chosenWhole && chosenInPieces.failure().offset != chosenWhole.failure().offset)) {
        std::fprintf(stderr, "the encoding chosen in pieces differs from the whole\n");
        std::abort();
    }

    for (const TextEncoding encoding :
         {TextEncoding::windows1252, TextEncoding::utf8, TextEncoding::iso885915}) {
        for (const Mode mode : {toReferences, toLetters}) {
            for (const CharacterSet set :
                 {CharacterSet::fourteen, CharacterSet::french, CharacterSet::all}) {
                for (const bool numeric : {false, true}) {
                    const CharacterChoice choice{set, numeric};
                    const std::string whole = convertText(text, mode, encoding, choice);
                    if (whole != testing::referenceConversion(text, mode, encoding, choice)) {
                        fail("conversion differs from the reference", mode, encoding, choice);
                    }
                    PieceConverter converter(mode, encoding, choice);
                    PieceConverter looking(mode, encoding, choice);
                    std::string inPieces, scratch;
                    bool changes = false;
                    for (std::size_t at = 0, cut = 0; at < text.size(); ++cut) {
                        const std::string_view piece =
                            std::string_view(text).substr(at, pieceSizes[cut % pieceSizes.size()]);
                        inPieces += converter.convert(piece, scratch);
                        changes = looking.changes(piece) || changes;
                        at += piece.size();
                    }
                    inPieces += converter.finish();
                    if (inPieces != whole) {
                        fail("conversion in pieces differs from the whole", mode, encoding, choice);
                    }
                    if (changes != (whole != text)) {
                        fail("a change is not seen in pieces", mode, encoding, choice);
                    }
                }
            }
        }
    }

    for (const TextEncoding encoding :
         {TextEncoding::windows1252, TextEncoding::utf8, TextEncoding::iso885915}) {
        for (const Mode mode : {toReferences, toLetters}) {
            for (const Markup markup : {Markup::html, Markup::xml}) {
                checkPage(text, mode, encoding, pageCharacters, markup, pieceSizes);
            }
        }
    }
    return 0;
}
