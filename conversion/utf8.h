#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// UTF-8 as the standard defines it: what the conversion's tables are written in, what a page's
// bytes are checked against, and how a file name is read as characters.
namespace quenvar {

inline constexpr std::size_t longestUtf8Character = 4;

inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

namespace utf8Detail {

// The well-formed sequences: each lead byte range, how many continuation bytes follow, and the
// narrower range of the first continuation byte that rules out overlong forms, surrogates and
// code points above U+10FFFF.
struct LeadRange {
    unsigned char first, last;
    std::size_t continuations;
    unsigned char secondLow, secondHigh;
};
inline constexpr std::array<LeadRange, 8> leadRanges = {{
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
inline constexpr std::array<const LeadRange*, 256> leadRangeOfByte = [] {
    std::array<const LeadRange*, 256> ranges{};
    for (const LeadRange& range : leadRanges) {
        for (std::size_t byte = range.first; byte <= range.last; ++byte) ranges[byte] = &range;
    }
    return ranges;
}();

}  // namespace utf8Detail

// What some bytes begin with.
struct Utf8Character {
    enum class Form {
        whole,      // a well-formed character of `length` bytes
        cutOff,     // the start of one that bytes after the end would complete
        illFormed,  // no character: the first byte stands alone
    };
    Form form;
    char32_t codePoint;  // of a whole character
    std::size_t length;
};

// The character at the start of `bytes`, which are not empty.
inline Utf8Character decodeUtf8(std::string_view bytes) {
    using Form = Utf8Character::Form;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Form::whole, lead, 1};
    const utf8Detail::LeadRange* range = utf8Detail::leadRangeOfByte[lead];
    if (range == nullptr) return {Form::illFormed, 0, 1};
    const std::size_t length = 1 + range->continuations;
    char32_t codePoint = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return {Form::cutOff, 0, i};
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool fits =
            i == 1 ? byte >= range->secondLow && byte <= range->secondHigh : (byte & 0xC0) == 0x80;
        if (!fits) return {Form::illFormed, 0, 1};
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    return {Form::whole, codePoint, length};
}

// The bytes of one character, a code point of Unicode other than a surrogate.
struct Utf8Bytes {
    std::array<char, longestUtf8Character> bytes;
    std::size_t size;
};
constexpr Utf8Bytes encodeUtf8(char32_t codePoint) {
    if (codePoint < 0x80) return {{static_cast<char>(codePoint)}, 1};
    const std::size_t size = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    Utf8Bytes encoded{{}, size};
    for (std::size_t i = size - 1; i > 0; --i, codePoint >>= 6) {
        encoded.bytes[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    // The lead: as many top bits set as there are bytes, then the highest bits of the code point.
    encoded.bytes[0] = static_cast<char>(((0xFF00u >> size) & 0xFFu) | codePoint);
    return encoded;
}

// How far some bytes are well-formed UTF-8.
struct Utf8Scan {
    std::size_t validLength;  // of the longest well-formed prefix
    bool cutOff;              // what follows it only lacks the bytes after the end
    bool nonAscii;            // the prefix, or what follows it, holds a byte from 80
};
Utf8Scan scanUtf8(std::string_view bytes);

inline bool isValidUtf8(std::string_view bytes) {
    return scanUtf8(bytes).validLength == bytes.size();
}

}  // namespace quenvar
