#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/characterSet.h"
#include "conversion/mode.h"
#include "core/textEncoding.h"

namespace quenvar {

namespace characters {
struct Rules;
}

// A text is converted in pieces of this size, a page as it is read and a whole text alike, so
// that the memory a conversion needs beside its text does not grow with the text.
inline constexpr std::size_t pagePieceSize = std::size_t{256} << 10;

// The conversion: replaces every character of the set chosen by its reference, or every
// reference to one by the character. Matching is exact and case-sensitive; every other byte stays
// as it is. The text may arrive in pieces of any size, with the same result as the whole text at
// once: a character or a reference cut off by the end of a piece is held back until the next
// piece completes it, or the text ends. Runs in time linear in the text.
//
// By default, the window's way: the fourteen letters, by name. Otherwise (characterMatching.h):
// - to references, a character of the set becomes its name, or its decimal number where it has
//   none or numbers are asked for; with every character, a UTF-8 byte order mark at the start of
//   the text stays, and so do the control characters from 80 (no reference stands for them);
// - to characters, a named reference of the set becomes its character, and so does a number
//   (decimal or hexadecimal, up to 16 digits), which from 128 to 159 means the character of that
//   byte in Windows-1252, as browsers read it; but never a format character, which stays visible
//   as a reference, nor one that the encoding lacks.
// A byte that is no character of the encoding (not well-formed UTF-8) stays as it is.
class PieceConverter {
  public:
    PieceConverter(Mode mode, TextEncoding encoding, CharacterChoice characters = {})
        : mode_(mode), encoding_(encoding), characters_(characters) {}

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
    // Where the first change could be, when `rest` ends the text: looking at its bytes alone, as
    // though they were all text, what was held back before them counting as one at their start.
    // Its size where there is none; a search, as fast as the search for a change.
    std::size_t firstPossibleChange(std::string_view rest) const;
    // Looking for changes, `text` was seen to hold none: as changes() would, without a search.
    void passOver(std::string_view text) { anyDecided_ = anyDecided_ || !text.empty(); }

  private:
    // The conversion of the fourteen letters by name, which has searches of its own.
    bool lettersByName() const { return characters_ == CharacterChoice{}; }
    // What any other conversion looks up.
    characters::Rules rules() const;
    std::size_t heldBackFrom(std::string_view text) const;
    std::size_t longestChange() const;
    // Takes what was held back with the bytes of the head of `piece` that decide it: those bytes
    // leave `piece`, and what is decided now is returned. What is still undecided, when even the
    // whole piece was too short, stays held back.
    std::string decideHeldBack(std::string_view& piece);
    // `textStart` is `from` where the text starts there, else null.
    const char* firstChange(const char* from, const char* end, const char* textStart) const;
    // Writes the conversion of [from, end) at `to`, which has room enough; returns its end.
    char* writeConverted(const char* from, const char* end, char* to, const char* textStart) const;
    // Where the next bytes decided lie in the text: at its start while none has been decided yet.
    const char* textStartAt(const char* from) const { return anyDecided_ ? nullptr : from; }

    Mode mode_;
    TextEncoding encoding_;
    CharacterChoice characters_;
    std::string heldBack_;
    bool anyDecided_ = false;
};

// The conversion of a whole text. A text that nothing in changes is handed back as it is: pass it
// with std::move when it is not needed again.
std::string convertText(std::string text, Mode mode, TextEncoding encoding,
                        CharacterChoice characters = {});

// A whole text through converters of pieces that `makeConverter` makes alike, one to look and
// one to convert. Whether the text changes is seen first, so that one without letters or
// references is handed back untouched; any other is converted in pieces, so that the scratch
// stays small.
template <typename MakeConverter>
std::string convertWhole(std::string text, MakeConverter makeConverter) {
    if (!makeConverter().changes(text)) return text;
    auto converter = makeConverter();
    std::string converted, scratch;
    converted.reserve(text.size());
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view piece = rest.substr(0, pagePieceSize);
        converted += converter.convert(piece, scratch);
        rest.remove_prefix(piece.size());
    }
    converted += converter.finish();
    return converted;
}

}  // namespace quenvar
