#pragma once

#include <array>

// The characters of the bytes 80 to FF in Windows-1252, as browsers read them: the
// five bytes it leaves undefined stand for the control characters of their numbers.
// Written by conversion/writeCharacterTables.py; run it again rather than edit this file.
namespace quenvar {

inline constexpr std::array<char32_t, 128> windows1252Characters = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',  // 80
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',  // 88
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',  // 90
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',  // 98
    U'\u00A0', U'\u00A1', U'\u00A2', U'\u00A3', U'\u00A4', U'\u00A5', U'\u00A6', U'\u00A7',  // A0
    U'\u00A8', U'\u00A9', U'\u00AA', U'\u00AB', U'\u00AC', U'\u00AD', U'\u00AE', U'\u00AF',  // A8
    U'\u00B0', U'\u00B1', U'\u00B2', U'\u00B3', U'\u00B4', U'\u00B5', U'\u00B6', U'\u00B7',  // B0
    U'\u00B8', U'\u00B9', U'\u00BA', U'\u00BB', U'\u00BC', U'\u00BD', U'\u00BE', U'\u00BF',  // B8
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
