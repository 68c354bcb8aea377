#pragma once

#include <string_view>

#include "core/textEncoding.h"

// The single-byte encodings written out plainly, for the tests to write texts in and to check the
// conversion against, apart from the conversion's own tables.
namespace quenvar::testing {

// The characters of the bytes 80 to 9F in Windows-1252, as browsers read them (the five bytes it
// leaves undefined are the control characters of their numbers), and of the bytes A0 to BF in
// ISO-8859-15. Every other byte is the character of its own number.
inline constexpr std::u32string_view windows1252From80 =
    U"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
inline constexpr std::u32string_view iso8859_15FromA0 =
    U"\u00A0¡¢£€¥Š§š©ª«¬\u00AD®¯°±²³Žµ¶·ž¹º»ŒœŸ¿";

inline std::u32string_view differingBytes(TextEncoding encoding, char32_t& first) {
    const bool windows1252 = encoding == TextEncoding::windows1252;
    first = windows1252 ? 0x80 : 0xA0;
    return windows1252 ? windows1252From80 : iso8859_15FromA0;
}

inline char32_t referenceCharacterOfByte(unsigned char byte, TextEncoding encoding) {
    char32_t first = 0;
    const std::u32string_view differing = differingBytes(encoding, first);
    if (byte >= first && byte < first + differing.size()) return differing[byte - first];
    return byte;
}

// The byte of a character in a single-byte encoding, or -1 when it has none.
inline int referenceByteOfCharacter(char32_t c, TextEncoding encoding) {
    char32_t first = 0;
    const std::u32string_view differing = differingBytes(encoding, first);
    const std::size_t at = differing.find(c);
    if (at != std::u32string_view::npos) return static_cast<int>(first + at);
    if (c < first || (c >= first + differing.size() && c <= 0xFF)) return static_cast<int>(c);
    return -1;
}

}  // namespace quenvar::testing
