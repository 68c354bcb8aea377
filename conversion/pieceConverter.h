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
    // itself where nothing in it changes, else the start of `scratch`, memory the caller keeps
    // from one piece to the next.
    std::string_view convert(std::string_view piece, std::string& scratch);
    // What is still held back once the text has ended: bytes that convert to themselves.
    std::string_view finish() const { return heldBack_; }

  private:
    // How many bytes out one byte in can become at most.
    std::size_t maxGrowth() const;
    std::size_t heldBackFrom(std::string_view text) const;
    const char* firstChange(const char* from, const char* end) const;
    // Writes the conversion of [from, end) at `to`, which has room enough; returns its end.
    char* writeConverted(const char* from, const char* end, char* to) const;

    Mode mode_;
    TextEncoding encoding_;
    std::string heldBack_;
};

}  // namespace quenvar
