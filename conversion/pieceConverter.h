#pragma once

#include <string>
#include <string_view>

#include "conversion/convertText.h"

namespace quenvar {

// Converts a text that arrives in pieces of any size, with the same result as convertText on the
// whole text: a letter or a reference cut off by the end of a piece is held back until the next
// piece completes it, or the text ends.
class PieceConverter {
  public:
    PieceConverter(Mode mode, TextEncoding encoding) : mode_(mode), encoding_(encoding) {}

    // The converted bytes of the text up to the end of `piece`, less what is held back: `piece`
    // itself where nothing in it changes, else the content of `scratch`.
    std::string_view convert(std::string_view piece, std::string& scratch);
    // What is still held back once the text has ended: bytes that convert to themselves.
    std::string_view finish() const { return heldBack_; }

  private:
    std::size_t heldBackFrom(std::string_view text) const;
    const char* firstChange(const char* from, const char* end) const;
    void appendConverted(const char* from, const char* end, std::string& out) const;

    Mode mode_;
    TextEncoding encoding_;
    std::string heldBack_;
};

}  // namespace quenvar
