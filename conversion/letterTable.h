#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "conversion/namedCharacter.h"

namespace quenvar {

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

// The rest of the letters and signs of French, after the fourteen: with them, the command's
// --characters french. (The narrow no-break space, U+202F, has no name, so it is not one.)
inline constexpr std::array<NamedCharacter, 33> moreFrenchCharacters = {{
    {U'\u00C9', "Eacute"},  // É
    {U'\u00C8', "Egrave"},  // È
    {U'\u00CA', "Ecirc"},   // Ê
    {U'\u00CB', "Euml"},    // Ë
    {U'\u00C0', "Agrave"},  // À
    {U'\u00C2', "Acirc"},   // Â
    {U'\u00C4', "Auml"},    // Ä
    {U'\u00CE', "Icirc"},   // Î
    {U'\u00CF', "Iuml"},    // Ï
    {U'\u00D9', "Ugrave"},  // Ù
    {U'\u00DC', "Uuml"},    // Ü
    {U'\u00DB', "Ucirc"},   // Û
    {U'\u00D4', "Ocirc"},   // Ô
    {U'\u00D6', "Ouml"},    // Ö
    {U'\u00C7', "Ccedil"},  // Ç
    {U'\u00E7', "ccedil"},  // ç
    {U'\u0152', "OElig"},   // Œ
    {U'\u0153', "oelig"},   // œ
    {U'\u00C6', "AElig"},   // Æ
    {U'\u00E6', "aelig"},   // æ
    {U'\u0178', "Yuml"},    // Ÿ
    {U'\u00FF', "yuml"},    // ÿ
    {U'\u00AB', "laquo"},   // «
    {U'\u00BB', "raquo"},   // »
    {U'\u00A0', "nbsp"},    // the no-break space
    {U'\u2019', "rsquo"},   // ’
    {U'\u2018', "lsquo"},   // ‘
    {U'\u201C', "ldquo"},   // “
    {U'\u201D', "rdquo"},   // ”
    {U'\u2014', "mdash"},   // —
    {U'\u2013', "ndash"},   // –
    {U'\u2026', "hellip"},  // …
    {U'\u20AC', "euro"},    // €
}};

// The fourteen letters and the rest of French, 47 characters.
inline constexpr std::array<NamedCharacter, letterCount + moreFrenchCharacters.size()> frenchTable =
    [] {
        std::array<NamedCharacter, letterCount + moreFrenchCharacters.size()> rows{};
        std::size_t row = 0;
        for (const NamedCharacter& letter : letterTable) rows[row++] = letter;
        for (const NamedCharacter& character : moreFrenchCharacters) rows[row++] = character;
        return rows;
    }();

}  // namespace quenvar
