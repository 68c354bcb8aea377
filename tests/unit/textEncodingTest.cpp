#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "conversion/encodingDetector.h"
#include "conversion/utf8.h"
#include "referenceUtf8.h"

namespace quenvar {
namespace {

enum class Verdict { windows1252, utf8, iso885915, refused };

Verdict verdictOf(const Result<TextEncoding>& encoding) {
    if (!encoding) return Verdict::refused;
    switch (*encoding) {
        case TextEncoding::windows1252:
            return Verdict::windows1252;
        case TextEncoding::utf8:
            return Verdict::utf8;
        case TextEncoding::iso885915:
            return Verdict::iso885915;
    }
    return Verdict::refused;
}

// On a platform whose own text encoding is Windows-1252, so that only the page decides.
Verdict verdictOf(std::string_view bytes) {
    return verdictOf(identifyEncoding(bytes, TextEncoding::windows1252));
}

// The bytes fed to a detector in pieces of `pieceSize`.
Result<TextEncoding> identifyInPieces(std::string_view bytes, TextEncoding undeclared,
                                      std::size_t pieceSize) {
    EncodingDetector detector(undeclared);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        detector.feed(bytes.substr(at, pieceSize));
    }
    return detector.encoding();
}

struct Case {
    const char* name;
    std::string bytes;
    Verdict expected;
};

TEST(IdentifyEncoding, ChoosesPerFile) {
    using std::string_literals::operator""s;
    const Case cases[] = {
        {"empty", "", Verdict::windows1252},
        {"plain ASCII", "<p>Hello</p>", Verdict::windows1252},
        {"UTF-8 letters", "caf\xC3\xA9", Verdict::utf8},
        {"UTF-8 punctuation only", "\xE2\x80\x99", Verdict::utf8},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", Verdict::utf8},
        {"Windows-1252 letter", "caf\xE9", Verdict::windows1252},
        {"Windows-1252 quote", "\x93quoted\x94", Verdict::windows1252},
        {"UTF-8 cut short", "caf\xC3", Verdict::windows1252},
        {"overlong UTF-8", "\xC0\xAF", Verdict::windows1252},
        {"UTF-8 surrogate", "\xED\xA0\x80", Verdict::windows1252},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Verdict::windows1252},
        {"UTF-8 mark", "\xEF\xBB\xBF<p>caf\xC3\xA9</p>", Verdict::utf8},
        {"UTF-8 mark, ASCII", "\xEF\xBB\xBF<p>x</p>", Verdict::utf8},
        {"UTF-8 mark before Windows-1252",
         "\xEF\xBB\xBF"
         "caf\xE9",
         Verdict::refused},
        {"UTF-16LE mark", "\xFF\xFEh\0i\0"s, Verdict::refused},
        {"UTF-16BE mark", "\xFE\xFF\0h\0i"s, Verdict::refused},
        {"UTF-32LE mark", "\xFF\xFE\0\0h\0\0\0"s, Verdict::refused},
        {"UTF-32BE mark", "\0\0\xFE\xFF\0\0\0h"s, Verdict::refused},
        // Without a mark, the NUL bytes of every other offset give them away.
        {"UTF-16LE", "<\0p\0>\0c\0a\0f\0\xE9\0"s, Verdict::refused},
        {"UTF-16BE", "\0<\0p\0>\0c\0a\0f\0\xE9"s, Verdict::refused},
        {"UTF-32LE", "<\0\0\0p\0\0\0>\0\0\0\xE9\0\0\0"s, Verdict::refused},
        {"UTF-32BE", "\0\0\0<\0\0\0p\0\0\0>\0\0\0\xE9"s, Verdict::refused},
        // Any other NUL byte among the first 8,000 makes a binary file.
        {"a stray NUL byte", "<p>caf\xE9\0cr\xE8me</p>"s, Verdict::refused},
        {"NUL bytes at every other offset of a short part only",
         "a\0b\0"s + std::string(100, 'x') + "\xE9", Verdict::refused},
        {"a run of NUL bytes", std::string(2000, '\0') + "caf\xE9", Verdict::refused},
        {"one character of UTF-16", "a\0"s, Verdict::refused},
        {"a NUL byte at offset 7,999", std::string(7999, 'x') + "\0caf\xE9"s, Verdict::refused},
        {"a NUL byte at offset 8,000", std::string(8000, 'x') + "\0caf\xE9"s, Verdict::windows1252},
        {"meta charset", "<html><head><meta charset=\"utf-8\">", Verdict::utf8},
        {"meta charset, capitals, no quotes", "<META CHARSET=UTF-8>", Verdict::utf8},
        {"meta charset utf8", "<meta charset='utf8'>", Verdict::utf8},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
         Verdict::utf8},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html/>", Verdict::utf8},
        {"declares Windows-1252", "<meta charset=\"windows-1252\">", Verdict::windows1252},
        {"declaration in a comment", "<!-- <meta charset=\"utf-8\"> --><p>", Verdict::windows1252},
        {"first declaration decides", "<meta charset=\"iso-8859-1\"><meta charset=\"utf-8\">",
         Verdict::windows1252},
        {"declaration after 1024 bytes", std::string(1100, ' ') + "<meta charset=utf-8>",
         Verdict::windows1252},
        {"not a meta tag", "<metadata charset=\"utf-8\">", Verdict::windows1252},
        {"declared, but Windows-1252 bytes", "<meta charset=\"utf-8\">caf\xE9",
         Verdict::windows1252},
        // The names browsers read as Windows-1252, UTF-8 and ISO-8859-15.
        {"latin1", "<meta charset=latin1>caf\xE9", Verdict::windows1252},
        {"US-ASCII", "<meta charset=\"US-ASCII\">caf\xE9", Verdict::windows1252},
        {"x-user-defined", "<meta charset=x-user-defined>", Verdict::windows1252},
        {"unicode-1-1-utf-8", "<meta charset=unicode-1-1-utf-8>", Verdict::utf8},
        {"UTF-16 declared in an ASCII head", "<meta charset=\"utf-16\">", Verdict::utf8},
        {"ISO-8859-15 letters", "<meta charset=\"ISO-8859-15\">caf\xE9 \xA4", Verdict::iso885915},
        {"latin9, which browsers do not know", "<?xml version=\"1.0\" encoding=\"latin9\"?>", Verdict::refused},
        {"l9, ASCII", "<meta charset=l9>", Verdict::iso885915},
        {"ISO-8859-15 declared, UTF-8 bytes", "<meta charset=iso-8859-15>caf\xC3\xA9",
         Verdict::utf8},
        // Any other charset is refused, whatever the bytes.
        {"windows-1251", "<meta charset=\"windows-1251\">\xCF\xF0\xE8\xE2\xE5\xF2",
         Verdict::refused},
        {"windows-1251, ASCII", "<meta charset=\"windows-1251\"><p>Hello</p>", Verdict::refused},
        {"windows-1251, UTF-8 bytes", "<meta charset=windows-1251>\xD0\x9F\xD1\x80",
         Verdict::refused},
        {"KOI8-R in http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=KOI8-R\">",
         Verdict::refused},
        {"Shift_JIS in an XML declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
         Verdict::refused},
        {"a name no browser knows", "<meta charset=\"latin-1\">caf\xE9", Verdict::refused},
        {"a byte order mark decides over a declaration",
         "\xEF\xBB\xBF<meta charset=\"windows-1251\">caf\xC3\xA9", Verdict::utf8},
        // An XML page that declares nothing is UTF-8, on every platform.
        {"XML declaration without an encoding", "<?xml version=\"1.0\"?><html/>", Verdict::utf8},
        {"XML declaration after a UTF-8 mark", "\xEF\xBB\xBF<?xml version='1.0'?>", Verdict::utf8},
        {"XML declaration of Windows-1252", "<?xml version=\"1.0\" encoding=\"cp1252\"?>",
         Verdict::windows1252},
        {"not an XML declaration", "<?xml-stylesheet href=\"a.css\"?>", Verdict::windows1252},
        {"an XML declaration not at the start", " <?xml version=\"1.0\"?>", Verdict::windows1252},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdictOf(c.bytes), c.expected) << c.name;
        for (std::size_t size = 1; size <= c.bytes.size(); ++size) {
            EXPECT_EQ(verdictOf(identifyInPieces(c.bytes, TextEncoding::windows1252, size)),
                      c.expected)
                << c.name << " in pieces of " << size << " bytes";
        }
    }
}

// A pure ASCII page gives no sign of its encoding unless it declares one; without one it is in
// the platform's own.
TEST(IdentifyEncoding, AnAsciiPageTakesItsDeclarationOrThePlatformEncoding) {
    const struct {
        const char* name;
        const char* bytes;
        Verdict onUtf8Platform;
    } cases[] = {
        {"undeclared", "caf&eacute;\n", Verdict::utf8},
        {"declared UTF-8", "<meta charset=\"utf-8\">caf&eacute;", Verdict::utf8},
        {"iso-8859-1 in http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
         Verdict::windows1252},
        {"iso-8859-1 in an XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         Verdict::windows1252},
        {"windows-1252", "<meta charset=windows-1252>", Verdict::windows1252},
        {"declaration inside a comment", "<!-- <meta charset=\"iso-8859-1\"> --><p>",
         Verdict::utf8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verdictOf(identifyEncoding(c.bytes, TextEncoding::utf8)), c.onUtf8Platform)
            << c.name;
    }
    EXPECT_EQ(verdictOf(identifyEncoding("caf&eacute;", TextEncoding::windows1252)),
              Verdict::windows1252);
}

TEST(IdentifyEncoding, NamesWhyAPageIsRefused) {
    using std::string_literals::operator""s;
    const struct {
        const char* name;
        std::string bytes;
        FailureReason reason;
        std::uint64_t offset;
        std::string detail;
    } cases[] = {
        {"UTF-16", "\xFF\xFEh\0"s, FailureReason::wideEncoding, 0, ""},
        {"UTF-32", "\0\0\xFE\xFF\0\0\0h"s, FailureReason::wideEncoding, 0, ""},
        {"UTF-16 without a mark", "c\0a\0f\0\xE9\0"s, FailureReason::wideEncoding, 0, ""},
        {"Windows-1252 after a UTF-8 mark",
         "\xEF\xBB\xBF"
         "caf\xE9 cr\xE8me",
         FailureReason::invalidUtf8, 6, ""},
        {"a character cut off at the end",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\xE2\x80",
         FailureReason::invalidUtf8, 8, ""},
        {"a bad byte far in", "\xEF\xBB\xBF" + std::string(100'000, 'a') + "\xC3\xA9\x80",
         FailureReason::invalidUtf8, 100'005, ""},
        {"an executable",
         "\x7F"
         "ELF\x02\x01\x01\0\0\0\xE9"s,
         FailureReason::binaryData, 0, ""},
        {"a NUL byte after a UTF-8 mark", "\xEF\xBB\xBF<p>\0</p>"s, FailureReason::binaryData, 0,
         ""},
        {"a NUL byte in a page that declares a foreign charset", "<meta charset=koi8-r>\0"s,
         FailureReason::binaryData, 0, ""},
        {"a foreign charset, as the page names it", "<meta charset=\"Windows-1251\">\xE9",
         FailureReason::foreignCharset, 0, "Windows-1251"},
        {"a foreign charset's name with bytes a terminal would obey",
         "<meta charset=\"x\x1B[2J\xE9\">", FailureReason::foreignCharset, 0, "x?[2J?"},
    };
    for (const auto& c : cases) {
        for (const std::size_t size :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}, c.bytes.size()}) {
            const Result<TextEncoding> found = identifyInPieces(c.bytes, TextEncoding::utf8, size);
            ASSERT_FALSE(found) << c.name;
            EXPECT_EQ(found.failure().reason, c.reason) << c.name;
            EXPECT_EQ(found.failure().offset, c.offset) << c.name << " in pieces of " << size;
            EXPECT_EQ(found.failure().detail, c.detail) << c.name;
        }
    }
}

TEST(IsValidUtf8, AcceptsEveryScalarValueAndLongAsciiRuns) {
    std::string text(1000, 'a');
    text += "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
    text += std::string(13, 'b');
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_FALSE(isValidUtf8(text + "\x80"));
    EXPECT_FALSE(isValidUtf8(text + "\xE0\x80\x80"));
    EXPECT_FALSE(isValidUtf8(text + "\xF8\x88\x80\x80\x80"));
    EXPECT_FALSE(isValidUtf8(text + "\xE1\x80"));
}

TEST(DecodeUtf8, TellsAWholeCharacterFromOneCutOffOrIllFormed) {
    using Form = Utf8Character::Form;
    struct Character {
        std::string bytes;
        Form form;
        char32_t codePoint;  // of a whole character
        std::size_t length;  // of a whole character, or of the bytes there of one cut off
    };
    const Character characters[] = {
        {"A\xC3", Form::whole, U'A', 1},
        {"\xC3\xA9x", Form::whole, U'\u00E9', 2},
        {"\xE2\x80\x99", Form::whole, U'\u2019', 3},
        {"\xF0\x9F\x98\x80", Form::whole, U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", Form::whole, U'\U0010FFFF', 4},
        {"\xC3", Form::cutOff, 0, 1},
        {"\xF0\x9F\x98", Form::cutOff, 0, 3},
        {"\x80", Form::illFormed, 0, 1},
        {"\xC3\x41", Form::illFormed, 0, 1},
        {"\xC0\xAF", Form::illFormed, 0, 1},          // overlong
        {"\xE0\x81\xA1", Form::illFormed, 0, 1},      // overlong
        {"\xED\xA0\x80", Form::illFormed, 0, 1},      // a surrogate
        {"\xF4\x90\x80\x80", Form::illFormed, 0, 1},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", Form::illFormed, 0, 1},
    };
    for (const Character& c : characters) {
        const Utf8Character decoded = decodeUtf8(c.bytes);
        EXPECT_EQ(decoded.form, c.form) << c.bytes;
        EXPECT_EQ(decoded.length, c.length) << c.bytes;
        if (c.form == Form::whole) {
            EXPECT_EQ(decoded.codePoint, c.codePoint) << c.bytes;
        }
    }
}

TEST(EncodeUtf8, GivesWhatDecodingTakesAtEveryLengthsLimits) {
    for (const char32_t codePoint : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uD7FF',
                                     U'\uE000', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        const Utf8Bytes encoded = encodeUtf8(codePoint);
        const std::string bytes(encoded.bytes.data(), encoded.size);
        EXPECT_EQ(testing::referenceDecodeUtf8(bytes), std::u32string(1, codePoint));
    }
}

// The check reads eight bytes at a time: every kind of sequence, well-formed or not, at every
// offset of a word, amid ASCII and amid letters, must be judged as the plain decoding judges it.
TEST(IsValidUtf8, AgreesWithPlainDecodingAtEveryOffsetOfAWord) {
    using std::string_literals::operator""s;
    const std::string sequences[] = {
        "\xC3\xA9"s,     "\xE2\x80\x99"s,     "\xF0\x9F\x98\x80"s,  // two, three and four bytes
        "\xE0\xA0\x80"s, "\xED\x9F\xBF"s,     "\xEF\xBF\xBF"s,      // three bytes, at their limits
        "\xC3"s,         "\xE2\x80"s,         "\xC3\x41"s,
        "\xE2\x41\x99"s,                                        // cut short
        "\x80"s,         "\xBF\xBF"s,                           // a continuation alone
        "\xC0\xAF"s,     "\xC1\xBF"s,         "\xE0\x9F\xBF"s,  // overlong
        "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s, "\xF8\x88\x80\x80\x80"s,
        "\xFF"s,         "\xC3\xA9\xA9"s,     "\xE2\x80\x99\x80"s,  // one continuation too many
    };
    std::string letters;
    for (int i = 0; i < 16; ++i) letters += "\xC3\xA9t\xE2\x80\x99";
    const std::string backgrounds[] = {std::string(48, 'a'), letters};
    for (const std::string& background : backgrounds) {
        for (const std::string& sequence : sequences) {
            for (std::size_t offset = 0; offset <= 17; ++offset) {
                std::string text = background;
                // Inserted at a character boundary of the background.
                std::size_t at = offset;
                while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
                    ++at;
                }
                text.insert(at, sequence);
                EXPECT_EQ(isValidUtf8(text), testing::referenceIsValidUtf8(text))
                    << "sequence of " << sequence.size() << " bytes at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace quenvar
