#pragma once

#include <array>

// The characters of one-byte encodings, where they are not those of the byte's own code point.
// From A0 to FF, Windows-1252 is ISO-8859-1, whose bytes are the code points of the same numbers.
namespace quenvar {

struct ByteCharacter {
    unsigned char byte;
    char32_t codePoint;
};

// ISO-8859-15 is ISO-8859-1 but for these eight bytes.
inline constexpr std::array<ByteCharacter, 8> iso885915Differences = {{
    {0xA4, U'\u20AC'},  // €
    {0xA6, U'\u0160'},  // Š
    {0xA8, U'\u0161'},  // š
    {0xB4, U'\u017D'},  // Ž
    {0xB8, U'\u017E'},  // ž
    {0xBC, U'\u0152'},  // Œ
    {0xBD, U'\u0153'},  // œ
    {0xBE, U'\u0178'},  // Ÿ
}};

}  // namespace quenvar
