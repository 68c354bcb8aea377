#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/mode.h"
#include "core/textEncoding.h"

namespace quenvar {

// A text is converted in pieces of this size, a page as it is read and a whole text alike, so
// that the memory a conversion needs beside its text does not grow with the text.
inline constexpr std::size_t pagePieceSize = std::size_t{256} << 10;

// The conversion: replaces every table letter by its reference, or every reference by its
// letter. Matching is exact and case-sensitive; every other byte stays as it is. The text may
// arrive in pieces of any size, with the same result as the whole text at once: a letter or a
// reference cut off by the end of a piece is held back until the next piece completes it, or the
// text ends. Runs in time linear in the text.
class PieceConverter {
  public:
    PieceConverter(Mode mode, TextEncoding encoding) : mode_(mode), encoding_(encoding) {}

    // The converted bytes of the text up to the end of `piece`, less what is held back: `piece`
    // itself where nothing in it changes, else the start of `scratch`, memory the caller keeps
    // from one piece to the next.
    std::string_view convert(std::string_view piece, std::string& scratch);
    // What is still held back once the text has ended: bytes that convert to themselves.
    std::string_view finish() const { return heldBack_; }

    // Whether converting the text up to the end of `piece` changes any byte it has not yet
    // reported, without writing the conversion: what is held back is decided with the next piece.
    // A converter either converts or looks for changes.
    bool changes(std::string_view piece);

  private:
    std::size_t heldBackFrom(std::string_view text) const;
    // Takes what was held back with the bytes of the head of `piece` that decide it: those bytes
    // leave `piece`, and what is decided now is returned. What is still undecided, when even the
    // whole piece was too short, stays held back.
    std::string decideHeldBack(std::string_view& piece);
    const char* firstChange(const char* from, const char* end) const;
    // Writes the conversion of [from, end) at `to`, which has room enough; returns its end.
    char* writeConverted(const char* from, const char* end, char* to) const;

    Mode mode_;
    TextEncoding encoding_;
    std::string heldBack_;
};

// The conversion of a whole text. A text that nothing in changes is handed back as it is: pass it
// with std::move when it is not needed again.
std::string convertText(std::string text, Mode mode, TextEncoding encoding);

}  // namespace quenvar
