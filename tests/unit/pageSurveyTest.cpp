/*
 * Checks that PageSurvey reaches the same verdict however a page is cut into pieces. The survey
 * helper feeds a page to a PageSurvey in slices of one fixed size, then turns the Result of
 * verdict() into either the PageVerdict or the bare failure reason, so one variant holds every
 * expectation. Each case runs in pieces of 1, 7, 1024 and 1025 bytes and whole, so a declaration,
 * byte-order mark or binary byte can fall at the start, middle or end of a piece.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "conversion/pageSurvey.h"

namespace quenvar {
namespace {

// What a survey finds: the encoding and whether the page changes, or the reason it is refused.
using Found = std::variant<PageVerdict, FailureReason>;

// Always starts from UTF-8 as the given encoding; substr clamps the last slice, so a 10-byte page
// in pieces of 7 is seen as 7 bytes, then 3.
Found survey(std::string_view page, std::string_view name, Mode mode, CharacterChoice characters,
             std::size_t pieceSize) {
    PageSurvey survey(mode, characters, name, TextEncoding::utf8);
    for (std::size_t at = 0; at < page.size(); at += pieceSize) {
        survey.see(page.substr(at, pieceSize));
    }
    // A failed Result keeps only its reason here, so cases compare the reason and not the phase or
    // anything else it carries.
    const Result<PageVerdict> verdict = survey.verdict();
    if (!verdict) return verdict.failure().reason;
    return *verdict;
}

// A head long enough that a declaration after it is not read, and that its end cuts pieces of
// every size below.
const std::string longHead = "<!-- " + std::string(1100, '-') + " -->";

struct Case {
    const char* what;
    std::string page;
    const char* name;
    Mode mode;
    CharacterChoice characters;
    Found found;
};

TEST(PageSurvey, FindsTheSameInPiecesOfEverySizeAsWhole) {
    using enum TextEncoding;
    using namespace std::string_literals;
    // fourteen is a default CharacterChoice and french differs in its set; the dash cases show the
    // set decides which references an encoding can take as letters.
    constexpr CharacterChoice fourteen{}, french{CharacterSet::french};
    const Case cases[] = {
        {"UTF-8 letters", "<p>caf\xC3\xA9</p>", "p.html", toReferences, fourteen,
         PageVerdict{utf8, true}},
        {"Windows-1252 bytes, declared after the head", longHead + "<meta charset=utf-8><p>caf\xE9",
         "p.html", toReferences, fourteen, PageVerdict{windows1252, true}},
        {"references only, declared ISO-8859-15", "<meta charset=iso-8859-15><p>&eacute;", "p.html",
         toLetters, fourteen, PageVerdict{iso885915, true}},
        {"nothing to convert", "<p>cafe &amp; th&eacute", "p.html", toLetters, fourteen,
         PageVerdict{utf8, false}},
        // A dash that ISO-8859-15 lacks stays a reference there, not in Windows-1252 or UTF-8.
        {"a dash ISO-8859-15 lacks", "<meta charset=iso-8859-15><p>\xE9 &ndash;", "p.html",
         toLetters, french, PageVerdict{iso885915, false}},
        {"a dash Windows-1252 has", "<meta charset=windows-1252><p>\xE9 &ndash;", "p.html",
         toLetters, french, PageVerdict{windows1252, true}},
        {"XML by its declaration", "<?xml version=\"1.0\"?><p>caf\xC3\xA9</p>", "p.html",
         toReferences, fourteen, FailureReason::xmlWithoutNames},
        {"XML by its declaration, by number", "<?xml version=\"1.0\"?><p>caf\xC3\xA9</p>", "p.html",
         toReferences, CharacterChoice{CharacterSet::fourteen, true}, PageVerdict{utf8, true}},
        {"XML by its name", "<p>caf\xC3\xA9</p>", "p.XHTML", toReferences, french,
         FailureReason::xmlWithoutNames},
        {"XML whose DOCTYPE names the references",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\"><p>caf\xC3\xA9</p>",
         "p.xhtml", toReferences, french, PageVerdict{utf8, true}},
        {"XML with nothing to convert", "<p>cafe</p>", "p.xml", toReferences, french,
         PageVerdict{utf8, false}},
        {"binary after its head", longHead + std::string(1, '\0') + "\xC3\xA9", "p.html",
         toReferences, fourteen, FailureReason::binaryData},
        {"a foreign charset", "<meta charset=koi8-r><p>\xE9", "p.html", toReferences, fourteen,
         FailureReason::foreignCharset},
        {"UTF-16 by its mark", "\xFF\xFE<\0p\0>\0"s, "p.html", toReferences, fourteen,
         FailureReason::wideEncoding},
    };
    for (const Case& c : cases) {
        // The page's own size runs it whole; for the short pages, 1024 and 1025 also amount to a
        // single piece.
        for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{1024},
                                            std::size_t{1025}, c.page.size()}) {
            EXPECT_EQ(survey(c.page, c.name, c.mode, c.characters, pieceSize), c.found)
                << c.what << ", in pieces of " << pieceSize;
        }
    }
}

}  // namespace
}  // namespace quenvar
