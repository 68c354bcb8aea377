#pragma once

#include <array>

// The format characters of Unicode 14.0.0 (general category Cf): soft hyphen, zero-width
// spaces and joiners, direction marks and the like, range by range, in order.
// Written by conversion/writeCharacterTables.py; run it again rather than edit this file.
namespace quenvar {

struct CodePointRange {
    char32_t first, last;
};

inline constexpr std::array<CodePointRange, 21> formatCharacters = {{
    {0x00AD, 0x00AD},    // SOFT HYPHEN
    {0x0600, 0x0605},    // ARABIC NUMBER SIGN
    {0x061C, 0x061C},    // ARABIC LETTER MARK
    {0x06DD, 0x06DD},    // ARABIC END OF AYAH
    {0x070F, 0x070F},    // SYRIAC ABBREVIATION MARK
    {0x0890, 0x0891},    // ARABIC POUND MARK ABOVE
    {0x08E2, 0x08E2},    // ARABIC DISPUTED END OF AYAH
    {0x180E, 0x180E},    // MONGOLIAN VOWEL SEPARATOR
    {0x200B, 0x200F},    // ZERO WIDTH SPACE
    {0x202A, 0x202E},    // LEFT-TO-RIGHT EMBEDDING
    {0x2060, 0x2064},    // WORD JOINER
    {0x2066, 0x206F},    // LEFT-TO-RIGHT ISOLATE
    {0xFEFF, 0xFEFF},    // ZERO WIDTH NO-BREAK SPACE
    {0xFFF9, 0xFFFB},    // INTERLINEAR ANNOTATION ANCHOR
    {0x110BD, 0x110BD},  // KAITHI NUMBER SIGN
    {0x110CD, 0x110CD},  // KAITHI NUMBER SIGN ABOVE
    {0x13430, 0x13438},  // EGYPTIAN HIEROGLYPH VERTICAL JOINER
    {0x1BCA0, 0x1BCA3},  // SHORTHAND FORMAT LETTER OVERLAP
    {0x1D173, 0x1D17A},  // MUSICAL SYMBOL BEGIN BEAM
    {0xE0001, 0xE0001},  // LANGUAGE TAG
    {0xE0020, 0xE007F},  // TAG SPACE
}};

}  // namespace quenvar
