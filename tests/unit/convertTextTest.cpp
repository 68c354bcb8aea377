#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/formatCharacters.h"
#include "conversion/letterTable.h"
#include "conversion/pieceConverter.h"
#include "referenceEncodings.h"
#include "referenceUtf8.h"

namespace quenvar {
namespace {

// Source files are UTF-8, so "é" below is the two bytes C3 A9.
std::string toWindows1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte == 0xC3) {
            out += static_cast<char>(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += utf8[i];
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::string text;
    Mode mode;
    std::string expected;
};

// Every case holds in both encodings: the Windows-1252 form is derived from the UTF-8 one.
const Case cases[] = {
    {"EmptyToReferences", "", toReferences, ""},
    {"EmptyToLetters", "", toLetters, ""},
    {"PlainTextToReferences", "<p>Hello, world!</p>\r\n\t", toReferences,
     "<p>Hello, world!</p>\r\n\t"},
    {"PlainTextToLetters", "<p>Tom &amp; Jerry &nbsp;</p>", toLetters,
     "<p>Tom &amp; Jerry &nbsp;</p>"},
    {"Cafe", "café crème", toReferences, "caf&eacute; cr&egrave;me"},
    {"Ete", "été", toReferences, "&eacute;t&eacute;"},
    {"AllLettersInTableOrder", "éèêëàâäîïùüûôö", toReferences,
     "&eacute;&egrave;&ecirc;&euml;&agrave;&acirc;&auml;&icirc;&iuml;&ugrave;&uuml;&ucirc;"
     "&ocirc;&ouml;"},
    {"AllReferencesInReverse",
     "&ouml;&ocirc;&ucirc;&uuml;&ugrave;&iuml;&icirc;&auml;&acirc;&agrave;&euml;&ecirc;"
     "&egrave;&eacute;",
     toLetters, "öôûüùïîäâàëêèé"},
    {"ReferenceToLetter", "caf&eacute;", toLetters, "café"},
    {"CapitalReferenceStays", "&Eacute;", toLetters, "&Eacute;"},
    {"ReferenceWithoutSemicolonStays", "&eacute &eacute", toLetters, "&eacute &eacute"},
    {"DoubledAmpersand", "&&eacute;;", toLetters, "&é;"},
    {"ReferenceCutAtEnd", "x&eacute", toLetters, "x&eacute"},
    {"ExistingReferencesKept", "é&eacute;", toReferences, "&eacute;&eacute;"},
    {"MixedBackToLetters", "&eacute;&eacute;", toLetters, "éé"},
    {"OtherLettersStay", "ÉÀçœÿÇ", toReferences, "ÉÀçœÿÇ"},
    {"AnyOtherModeMeansLetters", "&ecirc;", 0, "ê"},
    {"NegativeModeMeansLetters", "&ocirc;", -1, "ô"},
    {"PrefixesOfReferences", "&e&ea&eac&eacu&eacut&eacute&eacute;&", toLetters,
     "&e&ea&eac&eacu&eacut&eacuteé&"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ConvertTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertTextCases, Utf8) {
    const Case& c = GetParam();
    EXPECT_EQ(convertText(c.text, c.mode, TextEncoding::utf8), c.expected);
}

TEST_P(ConvertTextCases, Windows1252) {
    const Case& c = GetParam();
    EXPECT_EQ(convertText(toWindows1252(c.text), c.mode, TextEncoding::windows1252),
              toWindows1252(c.expected));
}

// The text cut into pieces of `pieceSize` bytes, converted piece by piece, and joined again.
std::string convertInPieces(std::string_view text, Mode mode, TextEncoding encoding,
                            std::size_t pieceSize, CharacterChoice characters = {}) {
    PieceConverter converter(mode, encoding, characters);
    std::string converted, scratch;
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
        converted += converter.convert(text.substr(at, pieceSize), scratch);
    }
    return converted += converter.finish();
}

// Every cut, down to one byte a piece, falls inside some letter or reference of these texts.
TEST_P(ConvertTextCases, InPiecesOfEverySizeAsWhole) {
    const Case& c = GetParam();
    for (const TextEncoding encoding : {TextEncoding::utf8, TextEncoding::windows1252}) {
        const std::string text = encoding == TextEncoding::utf8 ? c.text : toWindows1252(c.text);
        const std::string whole = convertText(text, c.mode, encoding);
        for (std::size_t size = 1; size <= text.size(); ++size) {
            EXPECT_EQ(convertInPieces(text, c.mode, encoding, size), whole)
                << "pieces of " << size << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertTextCases, ::testing::ValuesIn(cases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ConvertText, TableHasTheFourteenRowsInOrder) {
    const std::u32string letters(accents.begin(), accents.end());
    EXPECT_EQ(letters, U"éèêëàâäîïùüûôö");
    EXPECT_EQ(entities[10], "uuml");
    EXPECT_EQ(entities[11], "ucirc");
}

TEST(ConvertText, DecomposedLetterIsNotALetter) {
    const std::string decomposed = "e\xCC\x81";  // e and U+0301
    EXPECT_EQ(convertText(decomposed, toReferences, TextEncoding::utf8), decomposed);
}

TEST(ConvertText, LoneUtf8LeadBytesAroundALetterStayInPieces) {
    const std::string text = "\xC3\xC3\xA9\xC3";  // a lead byte, é, and a lead byte at the end
    EXPECT_EQ(convertText(text, toReferences, TextEncoding::utf8), "\xC3&eacute;\xC3");
    for (const std::size_t size : {1u, 2u, 3u}) {
        EXPECT_EQ(convertInPieces(text, toReferences, TextEncoding::utf8, size),
                  "\xC3&eacute;\xC3");
    }
}

TEST(ConvertText, Utf8PunctuationSharingLeadBytesPassesThrough) {
    // ’ “ ” – € begin with E2, the Windows-1252 byte of â; in UTF-8 they are not letters.
    const std::string text = "l’été “oui” – 5 €";
    EXPECT_EQ(convertText(text, toReferences, TextEncoding::utf8),
              "l’&eacute;t&eacute; “oui” – 5 €");
}

TEST(ConvertText, Windows1252BytesOtherThanLettersPassThrough) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    std::string expected;
    for (int byte = 0; byte < 256; ++byte) {
        const auto row = std::find(accents.begin(), accents.end(), static_cast<char32_t>(byte));
        if (row == accents.end()) {
            expected += static_cast<char>(byte);
        } else {
            expected += '&';
            expected += entities[static_cast<std::size_t>(row - accents.begin())];
            expected += ';';
        }
    }
    EXPECT_EQ(convertText(everyByte, toReferences, TextEncoding::windows1252), expected);
    EXPECT_EQ(convertText(expected, toLetters, TextEncoding::windows1252), everyByte);
    for (const std::size_t size : {1u, 2u, 7u, 64u}) {
        EXPECT_EQ(convertInPieces(everyByte, toReferences, TextEncoding::windows1252, size),
                  expected);
        EXPECT_EQ(convertInPieces(expected, toLetters, TextEncoding::windows1252, size), everyByte);
    }
}

// Letters far into a page convert like any other; there is no position limit.
TEST(ConvertText, LettersBeyondPosition32767Convert) {
    const auto withLettersAt = [](std::initializer_list<std::size_t> positions, std::size_t size) {
        std::string text(size, 'x');
        for (const std::size_t position : positions) text[position - 1] = '\xE9';
        return text;
    };
    struct Edge {
        std::initializer_list<std::size_t> positions;
        std::size_t size;
    };
    for (const Edge& edge : {Edge{{32767}, 32767}, Edge{{32768}, 40000}, Edge{{1, 32761}, 40000},
                             Edge{{5'000'000}, 5'000'000}}) {
        const std::string text = withLettersAt(edge.positions, edge.size);
        const std::string converted = convertText(text, toReferences, TextEncoding::windows1252);
        EXPECT_EQ(converted.size(), text.size() + 7 * edge.positions.size());
        EXPECT_EQ(converted.find('\xE9'), std::string::npos);
        EXPECT_EQ(convertText(converted, toLetters, TextEncoding::windows1252), text);
    }
}

// Whether a text changes is seen wherever the pieces it comes in are cut.
TEST(PieceConverter, SeesAChangeWhereverThePiecesAreCut) {
    struct Text {
        std::string text;
        TextEncoding encoding;
        Mode mode;
    };
    const Text texts[] = {
        {"ab&eacute;cd", TextEncoding::utf8, toLetters},
        {"ab&eacute cd&amp;", TextEncoding::utf8, toLetters},
        {"ab\xC3\xA9"
         "cd",
         TextEncoding::utf8, toReferences},
        {"ab\xC3\x89\xE2\x82\xAC", TextEncoding::utf8, toReferences},
        {"ab\xE9", TextEncoding::windows1252, toReferences},
        {"abc\xC9", TextEncoding::windows1252, toReferences},
    };
    for (const Text& text : texts) {
        const bool changes = convertText(text.text, text.mode, text.encoding) != text.text;
        for (std::size_t cut = 0; cut <= text.text.size(); ++cut) {
            SCOPED_TRACE(text.text + " cut at " + std::to_string(cut));
            PieceConverter converter(text.mode, text.encoding);
            const bool first = converter.changes(std::string_view(text.text).substr(0, cut));
            const bool second = converter.changes(std::string_view(text.text).substr(cut));
            EXPECT_EQ(first || second, changes);
        }
    }
}

// The command's sets of characters, and numeric references.

// Source files are UTF-8; a text for a single-byte encoding is written from it with the bytes of
// that encoding.
std::string inEncoding(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8) return std::string(utf8);
    const std::optional<std::u32string> characters = testing::referenceDecodeUtf8(utf8);
    if (!characters) throw std::logic_error("a case's text is not UTF-8");
    std::string bytes;
    for (const char32_t c : *characters) {
        const int byte = testing::referenceByteOfCharacter(c, encoding);
        if (byte < 0) throw std::logic_error("a case's text holds a character its encoding lacks");
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

const char* nameOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::utf8:
            return "UTF-8";
        case TextEncoding::windows1252:
            return "Windows-1252";
        case TextEncoding::iso885915:
            return "ISO-8859-15";
    }
    return "?";
}

constexpr CharacterChoice fourteen{CharacterSet::fourteen, false};
constexpr CharacterChoice fourteenNumeric{CharacterSet::fourteen, true};
constexpr CharacterChoice french{CharacterSet::french, false};
constexpr CharacterChoice frenchNumeric{CharacterSet::french, true};
constexpr CharacterChoice all{CharacterSet::all, false};
constexpr CharacterChoice allNumeric{CharacterSet::all, true};

constexpr TextEncoding utf8 = TextEncoding::utf8;
constexpr TextEncoding windows1252 = TextEncoding::windows1252;
constexpr TextEncoding iso8859_15 = TextEncoding::iso885915;

struct SetCase {
    const char* name;
    std::string text;  // in UTF-8, written in each encoding of the case
    Mode mode;
    std::vector<CharacterChoice> choices;  // each gives `expected`
    std::string expected;
    std::vector<TextEncoding> encodings = {utf8, windows1252, iso8859_15};
};

// The French sentence of every case, with and without the characters that ISO-8859-15 lacks.
const std::string sentence = "Élève, ça « coûte » 5\u00A0€ — l’œuvre d’Ÿves… Æsop.";
const std::string sentenceAsFourteen =
    "Él&egrave;ve, ça « co&ucirc;te » 5\u00A0€ — l’œuvre d’Ÿves… Æsop.";
const std::string sentenceAsFrench =
    "&Eacute;l&egrave;ve, &ccedil;a &laquo; co&ucirc;te &raquo; 5&nbsp;&euro; &mdash; "
    "l&rsquo;&oelig;uvre d&rsquo;&Yuml;ves&hellip; &AElig;sop.";
const std::string sentenceAsNumbers =
    "&#201;l&#232;ve, &#231;a &#171; co&#251;te &#187; 5&#160;&#8364; &#8212; "
    "l&#8217;&#339;uvre d&#8217;&#376;ves&#8230; &#198;sop.";
const std::string isoSentence = "Élève, ça « coûte » 5\u00A0€, l'Œuvre d'Ÿves. Æsop.";
const std::string isoSentenceAsFrench =
    "&Eacute;l&egrave;ve, &ccedil;a &laquo; co&ucirc;te &raquo; 5&nbsp;&euro;, l'&OElig;uvre "
    "d'&Yuml;ves. &AElig;sop.";

const SetCase setCases[] = {
    // To references.
    {"FourteenAloneByDefault",
     sentence,
     toReferences,
     {fourteen},
     sentenceAsFourteen,
     {utf8, windows1252}},
    {"FourteenByNumber", "été Été", toReferences, {fourteenNumeric}, "&#233;t&#233; Ét&#233;"},
    {"French", sentence, toReferences, {french}, sentenceAsFrench, {utf8, windows1252}},
    {"FrenchInIso8859_15", isoSentence, toReferences, {french}, isoSentenceAsFrench},
    {"FrenchByNumber",
     sentence,
     toReferences,
     {frenchNumeric},
     sentenceAsNumbers,
     {utf8, windows1252}},
    {"EveryFrenchCharacter",
     "éèêëàâäîïùüûôöÉÈÊËÀÂÄÎÏÙÜÛÔÖÇçŒœÆæŸÿ«»\u00A0’‘“”—–…€",
     toReferences,
     {french},
     "&eacute;&egrave;&ecirc;&euml;&agrave;&acirc;&auml;&icirc;&iuml;&ugrave;&uuml;&ucirc;"
     "&ocirc;&ouml;&Eacute;&Egrave;&Ecirc;&Euml;&Agrave;&Acirc;&Auml;&Icirc;&Iuml;&Ugrave;"
     "&Uuml;&Ucirc;&Ocirc;&Ouml;&Ccedil;&ccedil;&OElig;&oelig;&AElig;&aelig;&Yuml;&yuml;"
     "&laquo;&raquo;&nbsp;&rsquo;&lsquo;&ldquo;&rdquo;&mdash;&ndash;&hellip;&euro;",
     {utf8, windows1252}},
    {"FrenchLeavesOtherCharacters",
     "ñ © ¼ ß Š",
     toReferences,
     {french},
     "ñ © ¼ ß Š",
     {utf8, windows1252}},
    {"FrenchLeavesTheNarrowNoBreakSpace",
     "«\u202Foui\u202F»",
     toReferences,
     {french},
     "&laquo;\u202Foui\u202F&raquo;",
     {utf8}},
    {"AllByNameOrNumber",
     sentence + " ñ © ¼ ß Š ™ Ž",
     toReferences,
     {all},
     sentenceAsFrench + " &ntilde; &copy; &frac14; &szlig; &Scaron; &trade; &#381;",
     {utf8, windows1252}},
    {"AllBeyondSingleBytes",
     "→ ϑ ∞ \u202F 😀 \U0010FFFF",
     toReferences,
     {all},
     "&rarr; &thetasym; &infin; &#8239; &#128512; &#1114111;",
     {utf8}},
    {"AllByNumber",
     sentence + " → 😀",
     toReferences,
     {allNumeric},
     sentenceAsNumbers + " &#8594; &#128512;",
     {utf8}},
    {"AllInIso8859_15",
     "€ Š š Ž ž Œ œ Ÿ",
     toReferences,
     {all},
     "&euro; &Scaron; &scaron; &#381; &#382; &OElig; &oelig; &Yuml;",
     {utf8, windows1252, iso8859_15}},
    {"AllTurnsFormatCharactersIntoReferences",
     "a\u00ADb\u200Bc\u202Ed\uFEFFe",
     toReferences,
     {all},
     "a&shy;b&#8203;c&#8238;d&#65279;e",
     {utf8}},
    {"AllKeepsTheByteOrderMark",
     "\uFEFF😀",
     toReferences,
     {all, allNumeric},
     "\uFEFF&#128512;",
     {utf8}},
    {"AllKeepsControlCharacters",
     "\u0080\u0085\u009F",
     toReferences,
     {all},
     "\u0080\u0085\u009F",
     {utf8}},
    {"ReferencesStay",
     "&eacute; &#233; &amp;",
     toReferences,
     {french, all, allNumeric},
     "&eacute; &#233; &amp;"},

    // To letters.
    {"FrenchNamesBack",
     sentenceAsFrench,
     toLetters,
     {french, frenchNumeric, all, allNumeric},
     sentence,
     {utf8, windows1252}},
    {"FrenchNumbersBack",
     sentenceAsNumbers,
     toLetters,
     {french, frenchNumeric, all, allNumeric},
     sentence,
     {utf8, windows1252}},
    {"FourteenNamesOnly",
     sentenceAsFrench,
     toLetters,
     {fourteen, fourteenNumeric},
     "&Eacute;lève, &ccedil;a &laquo; coûte &raquo; 5&nbsp;&euro; &mdash; "
     "l&rsquo;&oelig;uvre d&rsquo;&Yuml;ves&hellip; &AElig;sop."},
    {"FourteenReadsNumbersOnlyWhenAsked",
     "&#233; &#xE9; &#201;",
     toLetters,
     {fourteenNumeric},
     "é é &#201;"},
    {"FourteenLeavesNumbersByDefault", "&#233; &#xE9;", toLetters, {fourteen}, "&#233; &#xE9;"},
    {"NumbersInEveryForm",
     "&#233; &#0233; &#xE9; &#XE9; &#xe9; &#x00E9; &#0000000000000233;",
     toLetters,
     {fourteenNumeric, french, all},
     "é é é é é é é"},
    {"NumbersOfMoreThanSixteenDigitsStay",
     "&#00000000000000233; &#x000000000000000E9;",
     toLetters,
     {fourteenNumeric, french, all},
     "&#00000000000000233; &#x000000000000000E9;"},
    {"NumbersFrom128To159AreWindows1252",
     "&#128; &#x80; &#146; &#150; &#151; &#156; &#159;",
     toLetters,
     {french, all},
     "€ € ’ – — œ Ÿ",
     {utf8, windows1252}},
    {"NumbersOfBytesWindows1252LeavesUndefinedStay",
     "&#129; &#141; &#143; &#144; &#157;",
     toLetters,
     {french, all},
     "&#129; &#141; &#143; &#144; &#157;"},
    {"AsciiStays",
     "&amp; &lt; &gt; &quot; &#60; &#x3C; &#38; &#65; &#9; &#127;",
     toLetters,
     {fourteenNumeric, french, all},
     "&amp; &lt; &gt; &quot; &#60; &#x3C; &#38; &#65; &#9; &#127;"},
    {"FormatCharactersStay",
     "&shy; &zwnj; &zwj; &lrm; &rlm; &#173; &#x200B; &#x202E; &#x2066; &#xFEFF;",
     toLetters,
     {all},
     "&shy; &zwnj; &zwj; &lrm; &rlm; &#173; &#x200B; &#x202E; &#x2066; &#xFEFF;"},
    {"ZeroSurrogatesAndBeyondUnicodeStay",
     "&#0; &#x0; &#xD800; &#55296; &#xDFFF; &#x110000; &#1114112; &#9999999999999999;",
     toLetters,
     {all},
     "&#0; &#x0; &#xD800; &#55296; &#xDFFF; &#x110000; &#1114112; &#9999999999999999;"},
    {"NotQuiteReferencesStay",
     "&#; &#x; &#233 &# 233; &#-233; &#+233; &#23 3; &#233x; &#xG9; &eacute &Eacute ; &EACUTE; "
     "&apos; &#&eacute;",
     toLetters,
     {french, all},
     "&#; &#x; &#233 &# 233; &#-233; &#+233; &#23 3; &#233x; &#xG9; &eacute &Eacute ; &EACUTE; "
     "&apos; &#é"},
    {"AllNamesAndNumbersBack",
     "&ntilde; &copy; &frac14; &szlig; &Scaron; &trade; &#381;",
     toLetters,
     {all},
     "ñ © ¼ ß Š ™ Ž",
     {utf8, windows1252}},
    {"FrenchLeavesOtherNames",
     "&ntilde; &copy; &#241;",
     toLetters,
     {french},
     "&ntilde; &copy; &#241;"},
    {"CharactersBeyondSingleBytesInUtf8",
     "&rarr; &#8594; &thetasym; &#128512; &#x10FFFF;",
     toLetters,
     {all},
     "→ → ϑ 😀 \U0010FFFF",
     {utf8}},
    {"CharactersTheEncodingLacksStay",
     "&rarr; &#8594; &thetasym; &#128512;",
     toLetters,
     {all},
     "&rarr; &#8594; &thetasym; &#128512;",
     {windows1252, iso8859_15}},
    {"Iso8859_15LacksTypographersQuotes",
     "&rsquo;&hellip;&mdash;&euro;&OElig;&#8217;",
     toLetters,
     {french, all},
     "&rsquo;&hellip;&mdash;€Œ&#8217;",
     {iso8859_15}},
    {"Iso8859_15LacksWhatItsEuroReplaced",
     "&curren; &frac14; &#164; &euro; &#x152;",
     toLetters,
     {all},
     "&curren; &frac14; &#164; € Œ",
     {iso8859_15}},
    {"Windows1252HoldsThem",
     "&curren; &frac14; &#164; &euro; &#x152; &rsquo;",
     toLetters,
     {all},
     "¤ ¼ ¤ € Œ ’",
     {windows1252}},
};

void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name; }

class SetCases : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetCases, InEachEncodingWholeAndInPieces) {
    const SetCase& c = GetParam();
    for (const TextEncoding encoding : c.encodings) {
        const std::string text = inEncoding(c.text, encoding);
        const std::string expected = inEncoding(c.expected, encoding);
        for (const CharacterChoice choice : c.choices) {
            SCOPED_TRACE(std::string(nameOf(encoding)) + ", set " +
                         std::to_string(static_cast<int>(choice.set)) +
                         (choice.numeric ? ", numeric" : ""));
            EXPECT_EQ(convertText(text, c.mode, encoding, choice), expected);
            for (std::size_t size = 1; size <= text.size(); ++size) {
                EXPECT_EQ(convertInPieces(text, c.mode, encoding, size, choice), expected)
                    << "pieces of " << size << " bytes";
                PieceConverter looking(c.mode, encoding, choice);
                bool changes = false;
                for (std::size_t at = 0; at < text.size(); at += size) {
                    changes = looking.changes(std::string_view(text).substr(at, size)) || changes;
                }
                EXPECT_EQ(changes, expected != text) << "pieces of " << size << " bytes";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SetCases, ::testing::ValuesIn(setCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A text that held no reference comes back byte for byte, whatever the choice.
TEST(CharacterSets, ComeBackAsTheyWere) {
    const std::string texts[] = {
        sentence + " ñ © ¼ ß Š ™ Ž \u0081",
        "\uFEFF" + sentence + " → ϑ ∞ \u202F 😀 \U0010FFFF \u0085 \xFF\xC3",
    };
    for (const TextEncoding encoding : {utf8, windows1252, iso8859_15}) {
        for (const CharacterChoice choice :
             {fourteen, fourteenNumeric, french, frenchNumeric, all, allNumeric}) {
            for (const std::string& utf8Text : texts) {
                std::string text;
                try {
                    text = inEncoding(utf8Text, encoding);
                } catch (const std::logic_error&) {
                    continue;  // the encoding lacks some character
                }
                SCOPED_TRACE(std::string(nameOf(encoding)) + ", set " +
                             std::to_string(static_cast<int>(choice.set)) +
                             (choice.numeric ? ", numeric" : ""));
                const std::string references = convertText(text, toReferences, encoding, choice);
                EXPECT_EQ(convertText(references, toLetters, encoding, choice), text);
            }
        }
    }
}

// Every character outside ASCII becomes a reference, but for the byte order mark and the control
// characters, which no reference stands for; all come back, but for the format characters, which
// stay visible as references.
TEST(CharacterSets, AllLeavesOnlyAsciiAndComesBackButForFormatCharacters) {
    const auto isFormat = [](char32_t c) {
        return std::ranges::any_of(formatCharacters, [c](const CodePointRange& range) {
            return c >= range.first && c <= range.last;
        });
    };
    // Every character of the first plane, and beyond it, where all are four bytes long and read
    // alike, every 61st, the format characters and the last.
    std::vector<char32_t> everyCharacter;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        const bool taken = c <= 0xFFFF || c % 61 == 0 || isFormat(c) || c == 0x10FFFF;
        if (taken && (c < 0xD800 || c > 0xDFFF)) everyCharacter.push_back(c);
    }
    std::string text = "\xEF\xBB\xBF";
    for (const char32_t c : everyCharacter) text += testing::referenceEncodeUtf8(c);
    std::string controls = "\xEF\xBB\xBF";
    for (char32_t c = 0x80; c < 0xA0; ++c) controls += testing::referenceEncodeUtf8(c);

    for (const CharacterChoice choice : {all, allNumeric}) {
        SCOPED_TRACE(choice.numeric ? "numeric" : "by name");
        const std::string references = convertText(text, toReferences, utf8, choice);
        std::string nonAscii;
        for (const char byte : references) {
            if (static_cast<unsigned char>(byte) >= 0x80) nonAscii += byte;
        }
        EXPECT_TRUE(nonAscii == controls);
        EXPECT_TRUE(references.starts_with("\xEF\xBB\xBF"));

        std::string expected = "\xEF\xBB\xBF";
        std::size_t formats = 0;
        for (const char32_t c : everyCharacter) {
            const std::string bytes = testing::referenceEncodeUtf8(c);
            if (!isFormat(c)) {
                expected += bytes;
                continue;
            }
            // After a letter, so that U+FEFF is no byte order mark.
            expected += convertText("x" + bytes, toReferences, utf8, choice).substr(1);
            ++formats;
        }
        EXPECT_GT(formats, 150u);
        EXPECT_TRUE(convertText(references, toLetters, utf8, choice) == expected);
    }
}

}  // namespace
}  // namespace quenvar
