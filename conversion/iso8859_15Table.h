#pragma once

#include <array>

// The characters of the bytes 80 to FF in ISO-8859-15: ISO-8859-1 but at A4, A6, A8,
// B4, B8, BC, BD and BE.
// Written by conversion/writeCharacterTables.py; run it again rather than edit this file.
namespace quenvar {

inline constexpr std::array<char32_t, 128> iso8859_15Characters = {
    U'\u0080', U'\u0081', U'\u0082', U'\u0083', U'\u0084', U'\u0085', U'\u0086', U'\u0087',  // 80
    U'\u0088', U'\u0089', U'\u008A', U'\u008B', U'\u008C', U'\u008D', U'\u008E', U'\u008F',  // 88
    U'\u0090', U'\u0091', U'\u0092', U'\u0093', U'\u0094', U'\u0095', U'\u0096', U'\u0097',  // 90
    U'\u0098', U'\u0099', U'\u009A', U'\u009B', U'\u009C', U'\u009D', U'\u009E', U'\u009F',  // 98
    U'\u00A0', U'\u00A1', U'\u00A2', U'\u00A3', U'\u20AC', U'\u00A5', U'\u0160', U'\u00A7',  // A0
    U'\u0161', U'\u00A9', U'\u00AA', U'\u00AB', U'\u00AC', U'\u00AD', U'\u00AE', U'\u00AF',  // A8
    U'\u00B0', U'\u00B1', U'\u00B2', U'\u00B3', U'\u017D', U'\u00B5', U'\u00B6', U'\u00B7',  // B0
    U'\u017E', U'\u00B9', U'\u00BA', U'\u00BB', U'\u0152', U'\u0153', U'\u0178', U'\u00BF',  // B8
    U'\u00C0', U'\u00C1', U'\u00C2', U'\u00C3', U'\u00C4', U'\u00C5', U'\u00C6', U'\u00C7',  // C0
    U'\u00C8', U'\u00C9', U'\u00CA', U'\u00CB', U'\u00CC', U'\u00CD', U'\u00CE', U'\u00CF',  // C8
    U'\u00D0', U'\u00D1', U'\u00D2', U'\u00D3', U'\u00D4', U'\u00D5', U'\u00D6', U'\u00D7',  // D0
    U'\u00D8', U'\u00D9', U'\u00DA', U'\u00DB', U'\u00DC', U'\u00DD', U'\u00DE', U'\u00DF',  // D8
    U'\u00E0', U'\u00E1', U'\u00E2', U'\u00E3', U'\u00E4', U'\u00E5', U'\u00E6', U'\u00E7',  // E0
    U'\u00E8', U'\u00E9', U'\u00EA', U'\u00EB', U'\u00EC', U'\u00ED', U'\u00EE', U'\u00EF',  // E8
    U'\u00F0', U'\u00F1', U'\u00F2', U'\u00F3', U'\u00F4', U'\u00F5', U'\u00F6', U'\u00F7',  // F0
    U'\u00F8', U'\u00F9', U'\u00FA', U'\u00FB', U'\u00FC', U'\u00FD', U'\u00FE', U'\u00FF',  // F8
};

}  // namespace quenvar
