#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quenvar {

// One row of a conversion table: a character, by its code point, and the name of its HTML
// reference. Everything the conversion matches is derived from such rows (letterMatching.h).
struct NamedCharacter {
    char32_t codePoint;
    std::string_view name;
};

// The window's fourteen letters; conversions walk them in this order.
inline constexpr std::array<NamedCharacter, 14> letterTable = {{
    {U'\u00E9', "eacute"},  // é
    {U'\u00E8', "egrave"},  // è
    {U'\u00EA', "ecirc"},   // ê
    {U'\u00EB', "euml"},    // ë
    {U'\u00E0', "agrave"},  // à
    {U'\u00E2', "acirc"},   // â
    {U'\u00E4', "auml"},    // ä
    {U'\u00EE', "icirc"},   // î
    {U'\u00EF', "iuml"},    // ï
    {U'\u00F9', "ugrave"},  // ù
    {U'\u00FC', "uuml"},    // ü
    {U'\u00FB', "ucirc"},   // û
    {U'\u00F4', "ocirc"},   // ô
    {U'\u00F6', "ouml"},    // ö
}};

inline constexpr std::size_t letterCount = letterTable.size();

// The table's two columns, row for row: the letters, and the names of their references.
inline constexpr std::array<char32_t, letterCount> accents = [] {
    std::array<char32_t, letterCount> letters{};
    for (std::size_t row = 0; row < letterCount; ++row) letters[row] = letterTable[row].codePoint;
    return letters;
}();
inline constexpr std::array<std::string_view, letterCount> entities = [] {
    std::array<std::string_view, letterCount> names{};
    for (std::size_t row = 0; row < letterCount; ++row) names[row] = letterTable[row].name;
    return names;
}();

}  // namespace quenvar
