#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/textEncoding.h"

namespace quenvar {

// The direction of a conversion: toReferences turns letters into references; every other value
// turns references back into letters.
using Mode = std::int16_t;
inline constexpr Mode toReferences = 1;
inline constexpr Mode toLetters = 2;

// Replaces every table letter by its reference, or every reference by its letter. Matching is
// exact and case-sensitive; every other byte stays as it is. Runs in time linear in the text, and
// reuses the text's own memory where it can: pass it with std::move when it is not needed again.
std::string convertText(std::string text, Mode mode, TextEncoding encoding);

}  // namespace quenvar
