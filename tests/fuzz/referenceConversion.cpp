#include "referenceConversion.h"

#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "referenceCharacters.h"
#include "referenceEncodings.h"
#include "referenceUtf8.h"

namespace quenvar::testing {
namespace {

// The fourteen letters, then the rest of French.
const std::u32string frenchCharacters =
    *referenceDecodeUtf8("éèêëàâäîïùüûôöÉÈÊËÀÂÄÎÏÙÜÛÔÖÇçŒœÆæŸÿ«»\u00A0’‘“”—–…€");
constexpr std::size_t fourteen = 14;

struct Facts {
    std::map<std::string, char32_t> codePointOfName;
    std::map<char32_t, std::string> nameOfCodePoint;
    std::vector<std::pair<char32_t, char32_t>> formatRanges;

    Facts() {
        std::istringstream names(htmlNameLines);
        std::string name;
        unsigned long number = 0;
        while (names >> name >> number) {
            codePointOfName[name] = static_cast<char32_t>(number);
            nameOfCodePoint[static_cast<char32_t>(number)] = name;
        }
        std::istringstream ranges(formatRangeLines);
        unsigned long first = 0, last = 0;
        while (ranges >> first >> last) {
            formatRanges.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
        }
    }
};
const Facts& facts() {
    static const Facts loaded;
    return loaded;
}

bool isFormat(char32_t c) {
    for (const auto& [first, last] : facts().formatRanges) {
        if (c >= first && c <= last) return true;
    }
    return false;
}

bool inSet(char32_t c, CharacterSet set) {
    switch (set) {
        case CharacterSet::fourteen:
            return frenchCharacters.substr(0, fourteen).find(c) != std::u32string::npos;
        case CharacterSet::french:
            return frenchCharacters.find(c) != std::u32string::npos;
        case CharacterSet::all:
            return c >= 0xA0;
    }
    return false;
}

std::string bytesOf(char32_t c, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8) return referenceEncodeUtf8(c);
    return std::string(1, static_cast<char>(referenceByteOfCharacter(c, encoding)));
}

// The fourteen letters by name, row after row.
std::string lettersByName(std::string text, Mode mode, TextEncoding encoding) {
    for (std::size_t row = 0; row < fourteen; ++row) {
        const char32_t letter = frenchCharacters[row];
        const std::string reference = "&" + facts().nameOfCodePoint.at(letter) + ";";
        const std::string bytes = bytesOf(letter, encoding);
        const std::string& search = mode == toReferences ? bytes : reference;
        const std::string& replacement = mode == toReferences ? reference : bytes;
        for (std::size_t p = text.find(search); p != std::string::npos; p = text.find(search)) {
            text = text.substr(0, p) + replacement + text.substr(p + search.size());
        }
    }
    return text;
}

// The character at `at`, and how many bytes it takes; nothing for a byte that is none.
std::optional<std::pair<char32_t, std::size_t>> characterAt(const std::string& text, std::size_t at,
                                                            TextEncoding encoding) {
    if (encoding != TextEncoding::utf8) {
        return std::pair{referenceCharacterOfByte(static_cast<unsigned char>(text[at]), encoding),
                         std::size_t{1}};
    }
    for (std::size_t length = 1; length <= 4 && at + length <= text.size(); ++length) {
        const std::optional<std::u32string> decoded = referenceDecodeUtf8(text.substr(at, length));
        if (decoded && decoded->size() == 1) return std::pair{(*decoded)[0], length};
    }
    return std::nullopt;
}

std::string toReferencesByRules(const std::string& text, TextEncoding encoding,
                                CharacterChoice characters) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto character = characterAt(text, at, encoding);
        if (!character) {
            out += text[at++];
            continue;
        }
        const auto [c, length] = *character;
        const bool byteOrderMark = encoding == TextEncoding::utf8 && at == 0 && c == 0xFEFF;
        if (!inSet(c, characters.set) || byteOrderMark) {
            out += text.substr(at, length);
        } else if (const auto name = facts().nameOfCodePoint.find(c);
                   name != facts().nameOfCodePoint.end() && !characters.numeric) {
            out += "&" + name->second + ";";
        } else {
            out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
        at += length;
    }
    return out;
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The character that the reference at `at` (an "&") stands for, as a browser reads it, and its
// length; nothing where it is no reference.
std::optional<std::pair<char32_t, std::size_t>> referenceAt(const std::string& text,
                                                            std::size_t at) {
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == '#') {
        ++end;
        const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
        if (hex) ++end;
        const std::size_t first = end;
        const std::string digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
        while (end < text.size() && digits.find(text[end]) != std::string::npos) ++end;
        const std::size_t count = end - first;
        if (count == 0 || count > 16 || end == text.size() || text[end] != ';') return std::nullopt;
        unsigned long long number = std::stoull(text.substr(first, count), nullptr, hex ? 16 : 10);
        if (number > 0x10FFFF) number = 0x110000;
        char32_t c = static_cast<char32_t>(number);
        if (c >= 0x80 && c <= 0x9F) c = windows1252From80[c - 0x80];
        return std::pair{c, end + 1 - at};
    }
    while (end < text.size() && isAsciiAlnum(text[end])) ++end;
    if (end == text.size() || text[end] != ';') return std::nullopt;
    const auto name = facts().codePointOfName.find(text.substr(at + 1, end - at - 1));
    if (name == facts().codePointOfName.end()) return std::nullopt;
    return std::pair{name->second, end + 1 - at};
}

std::string toCharactersByRules(const std::string& text, TextEncoding encoding,
                                CharacterChoice characters) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto reference = text[at] == '&' ? referenceAt(text, at) : std::nullopt;
        if (!reference) {
            out += text[at++];
            continue;
        }
        const auto [c, length] = *reference;
        const bool numeric = text[at + 1] == '#';
        const bool readsNumbers = characters.set != CharacterSet::fourteen || characters.numeric;
        const bool becomes =
            (!numeric || readsNumbers) && inSet(c, characters.set) && c <= 0x10FFFF &&
            !(c >= 0xD800 && c <= 0xDFFF) && !isFormat(c) &&
            (encoding == TextEncoding::utf8 || referenceByteOfCharacter(c, encoding) >= 0);
        out += becomes ? bytesOf(c, encoding) : text.substr(at, length);
        at += length;
    }
    return out;
}

}  // namespace

std::string referenceConversion(std::string text, Mode mode, TextEncoding encoding,
                                CharacterChoice characters) {
    if (characters == CharacterChoice{}) return lettersByName(std::move(text), mode, encoding);
    return mode == toReferences ? toReferencesByRules(text, encoding, characters)
                                : toCharactersByRules(text, encoding, characters);
}

}  // namespace quenvar::testing
