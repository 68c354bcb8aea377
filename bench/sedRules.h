#pragma once

#include <cstddef>
#include <string>

#include "conversion/letterTable.h"

namespace quenvar::bench {

// The letter of `row` in UTF-8: each of the fourteen is two bytes there.
inline std::string utf8Letter(std::size_t row) {
    const char32_t letter = accents[row];
    return {static_cast<char>(0xC0 | (letter >> 6)), static_cast<char>(0x80 | (letter & 0x3F))};
}

// sed's rules for the fourteen letters, one -e each, as a user without Quenvar would write them.
inline std::string sedRules() {
    std::string rules;
    for (std::size_t row = 0; row < letterCount; ++row) {
        rules += " -e 's/" + utf8Letter(row) + "/\\&" + std::string(entities[row]) + ";/g'";
    }
    return rules;
}

}  // namespace quenvar::bench
