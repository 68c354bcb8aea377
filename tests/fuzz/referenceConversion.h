#pragma once

#include <string>

#include "conversion/characterSet.h"
#include "conversion/mode.h"
#include "core/textEncoding.h"

namespace quenvar::testing {

// The conversion done the slow and obvious way, to check the real one against, with facts of its
// own (referenceCharacters.h, referenceEncodings.h) rather than the conversion's tables.
// - The window's fourteen letters by name: for each row in order, search the text from its first
//   character for the row's search string, replace the leftmost occurrence, and search again from
//   the start until none is left.
// - Any other choice: character by character (a byte that is no well-formed character stays) to
//   references; or, to characters, at each "&", the longest run of letters and digits, or "#"
//   and digits, then ";", looked up and judged by the rules, else the "&" stays.
std::string referenceConversion(std::string text, Mode mode, TextEncoding encoding,
                                CharacterChoice characters = {});

}  // namespace quenvar::testing
