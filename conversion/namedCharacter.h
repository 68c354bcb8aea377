#pragma once

#include <string_view>

namespace quenvar {

// One row of a conversion table: a character, by its code point, and the name of its HTML
// reference. Everything the conversion matches is derived from such rows (letterMatching.h,
// characterMatching.h).
struct NamedCharacter {
    char32_t codePoint;
    std::string_view name;
};

}  // namespace quenvar
