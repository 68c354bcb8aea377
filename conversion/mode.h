#pragma once

#include <cstdint>

namespace quenvar {

// The direction of a conversion: toReferences turns letters into references; every other value
// turns references back into letters.
using Mode = std::int16_t;
inline constexpr Mode toReferences = 1;
inline constexpr Mode toLetters = 2;

}  // namespace quenvar
