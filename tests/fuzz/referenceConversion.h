#pragma once

#include <string>

#include "conversion/mode.h"
#include "core/textEncoding.h"

namespace quenvar::testing {

// The conversion done the slow and obvious way, to check the real one against: for each row of
// the table in order, search the text from its first character for the row's search string,
// replace the leftmost occurrence, and search again from the start until none is left.
std::string referenceConversion(std::string text, Mode mode, TextEncoding encoding);

}  // namespace quenvar::testing
