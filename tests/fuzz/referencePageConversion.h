#pragma once

#include <string>

#include "conversion/characterSet.h"
#include "conversion/mode.h"
#include "core/textEncoding.h"

namespace quenvar::testing {

// The conversion of a page done the plain way, to check the real one against: the page is read
// from its start, each construct of markup found whole by looking ahead in the page, and every
// run of text between two runs of raw text converted by referenceConversion; raw text is kept.
std::string referencePageConversion(const std::string& page, Mode mode, TextEncoding encoding,
                                    bool xml, CharacterChoice characters = {});

}  // namespace quenvar::testing
