#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenvar::testing {

// The characters of bytes that are well-formed UTF-8, decoded one after another exactly as the
// standard defines it, or nothing when the bytes are not: slow and plain, to check the real
// decoding and check against.
inline std::optional<std::u32string> referenceDecodeUtf8(std::string_view bytes) {
    std::u32string decoded;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            decoded += lead;
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - at < length) return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            const auto continuation = static_cast<unsigned char>(bytes[at + i]);
            if ((continuation & 0xC0) != 0x80) return std::nullopt;
            codePoint = (codePoint << 6) | (continuation & 0x3Fu);
        }
        const bool overlong =
            (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) return std::nullopt;
        decoded += static_cast<char32_t>(codePoint);
        at += length;
    }
    return decoded;
}

inline bool referenceIsValidUtf8(std::string_view bytes) {
    return referenceDecodeUtf8(bytes).has_value();
}

// The UTF-8 bytes of a code point that is not a surrogate, written out case by case.
inline std::string referenceEncodeUtf8(char32_t c) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (c < 0x80) return {byte(c)};
    if (c < 0x800) return {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    if (c < 0x10000) {
        return {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    }
    return {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
            byte(0x80 | (c & 0x3F))};
}

}  // namespace quenvar::testing
