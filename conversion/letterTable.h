#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quenvar {

inline constexpr std::size_t letterCount = 14;

// The letters and their HTML reference names, row for row; conversions walk them in this order.
inline constexpr std::array<char32_t, letterCount> accents = {
    U'\u00E9',  // é
    U'\u00E8',  // è
    U'\u00EA',  // ê
    U'\u00EB',  // ë
    U'\u00E0',  // à
    U'\u00E2',  // â
    U'\u00E4',  // ä
    U'\u00EE',  // î
    U'\u00EF',  // ï
    U'\u00F9',  // ù
    U'\u00FC',  // ü
    U'\u00FB',  // û
    U'\u00F4',  // ô
    U'\u00F6',  // ö
};

inline constexpr std::array<std::string_view, letterCount> entities = {
    "eacute", "egrave", "ecirc",  "euml", "agrave", "acirc", "auml",
    "icirc",  "iuml",   "ugrave", "uuml", "ucirc",  "ocirc", "ouml",
};

}  // namespace quenvar
