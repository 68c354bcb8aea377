#include "conversion/textEncoding.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "conversion/byteScan.h"

namespace quenvar {
namespace {

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// UTF-16 and UTF-32 marks, little and big endian; UTF-32LE begins with the UTF-16LE mark.
constexpr std::array<std::string_view, 3> wideMarks = {
    std::string_view("\xFF\xFE", 2),
    std::string_view("\xFE\xFF", 2),
    std::string_view("\0\0\xFE\xFF", 4),
};

// Only the head of a page is searched for a declaration, as browsers do.
constexpr std::size_t declarationWindow = 1024;

// The well-formed UTF-8 sequences: each lead byte range, how many continuation bytes follow, and
// the narrower range of the first continuation byte that rules out overlong forms, surrogates and
// code points above U+10FFFF.
struct LeadRange {
    unsigned char first, last;
    int continuations;
    unsigned char secondLow, secondHigh;
};
constexpr std::array<LeadRange, 8> leadRanges = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

// The lead range of every byte value, looked up once per character.
constexpr std::array<const LeadRange*, 256> leadRangeOfByte = [] {
    std::array<const LeadRange*, 256> ranges{};
    for (const LeadRange& range : leadRanges) {
        for (std::size_t byte = range.first; byte <= range.last; ++byte) ranges[byte] = &range;
    }
    return ranges;
}();

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), word.begin(),
                    word.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// The value given to `name=` inside a tag, quoted or not; empty when the tag gives none.
std::string_view valueAfter(std::string_view tag, std::string_view name) {
    for (std::size_t at = findNoCase(tag, name, 0); at != std::string_view::npos;
         at = findNoCase(tag, name, at + 1)) {
        std::size_t cursor = skipSpaces(tag, at + name.size());
        if (cursor >= tag.size() || tag[cursor] != '=') continue;
        cursor = skipSpaces(tag, cursor + 1);
        if (cursor < tag.size() && (tag[cursor] == '"' || tag[cursor] == '\'')) ++cursor;
        const std::size_t valueEnd = tag.find_first_of("\"'; \t\r\n\f/>", cursor);
        return tag.substr(cursor,
                          valueEnd == std::string_view::npos ? valueEnd : valueEnd - cursor);
    }
    return {};
}

bool namesUtf8(std::string_view encodingName) {
    return equalsNoCase(encodingName, "utf-8") || equalsNoCase(encodingName, "utf8");
}

// True when the head of an ASCII page declares UTF-8 in a meta tag or an XML declaration.
bool declaresUtf8(std::string_view page) {
    const std::string_view head = page.substr(0, declarationWindow);
    for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at)) {
        if (head.substr(at).starts_with("<!--")) {
            const std::size_t commentEnd = head.find("-->", at + 4);
            if (commentEnd == std::string_view::npos) return false;
            at = commentEnd + 3;
            continue;
        }
        const std::size_t tagEnd = std::min(head.find('>', at), head.size());
        const std::string_view tag = head.substr(at, tagEnd - at);
        at = tagEnd;
        std::string_view declared;
        if (equalsNoCase(tag.substr(0, 5), "<meta") && tag.size() > 5 && isSpace(tag[5])) {
            declared = valueAfter(tag, "charset");
        } else if (tag.starts_with("<?xml") && tag.size() > 5 && isSpace(tag[5])) {
            declared = valueAfter(tag, "encoding");
        }
        // The first declaration decides, as in a browser.
        if (!declared.empty()) return namesUtf8(declared);
    }
    return false;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while ((at = findNonAscii(at, end)) != end) {
        const LeadRange* range = leadRangeOfByte[static_cast<unsigned char>(*at)];
        if (range == nullptr || end - at <= range->continuations) return false;
        const auto second = static_cast<unsigned char>(at[1]);
        if (second < range->secondLow || second > range->secondHigh) return false;
        for (int i = 2; i <= range->continuations; ++i) {
            if ((static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return false;
        }
        at += 1 + range->continuations;
    }
    return true;
}

std::optional<TextEncoding> identifyEncoding(std::string_view fileBytes) {
    if (fileBytes.starts_with(utf8Mark)) {
        if (!isValidUtf8(fileBytes)) return std::nullopt;
        return TextEncoding::utf8;
    }
    for (const std::string_view mark : wideMarks) {
        if (fileBytes.starts_with(mark)) return std::nullopt;
    }
    // The ASCII run before the first other byte is valid UTF-8 and is not read a second time.
    const char* const end = fileBytes.data() + fileBytes.size();
    const char* const firstNonAscii = findNonAscii(fileBytes.data(), end);
    const bool utf8 =
        firstNonAscii == end
            ? declaresUtf8(fileBytes)
            : isValidUtf8({firstNonAscii, static_cast<std::size_t>(end - firstNonAscii)});
    return utf8 ? TextEncoding::utf8 : TextEncoding::windows1252;
}

}  // namespace quenvar
