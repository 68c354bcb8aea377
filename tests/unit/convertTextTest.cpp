#include <gtest/gtest.h>

#include <string>

#include "conversion/letterTable.h"
#include "conversion/pieceConverter.h"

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
                            std::size_t pieceSize) {
    PieceConverter converter(mode, encoding);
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

}  // namespace
}  // namespace quenvar
