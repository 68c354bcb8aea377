#include "conversion/pageConverter.h"

#include <algorithm>

#include "conversion/letterTable.h"
#include "conversion/singleByteTables.h"

namespace quenvar {
namespace {

// ISO-8859-15 differs from Windows-1252 at none of the table's letters, whose bytes are thus those
// of Windows-1252 in both.
static_assert(std::ranges::none_of(accents,
                                   [](char32_t letter) {
                                       return std::ranges::any_of(iso885915Differences,
                                                                  [&](const ByteCharacter& byte) {
                                                                      return byte.byte == letter;
                                                                  });
                                   }),
              "no letter lies on a byte where ISO-8859-15 differs from Windows-1252");

// How much of a page is read at a time where only its changes are looked for.
constexpr std::size_t changesReadAtOnce = 4096;

// The encoding in which the text conversion finds the letters of a page in `encoding`.
constexpr TextEncoding lettersEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::iso885915 ? TextEncoding::windows1252 : encoding;
}

}  // namespace

PageConverter::PageConverter(Mode mode, TextEncoding encoding, Markup markup)
    : mode_(mode),
      textEncoding_(lettersEncoding(encoding)),
      scanner_(markup),
      text_(mode, textEncoding_) {}

std::string_view PageConverter::convert(std::string_view piece, std::string& scratch) {
    bool raw = scanner_.inRawText();
    std::size_t run = scanner_.advance(piece);
    // Most pieces are all text, or all raw text, and are handed on without a copy.
    if (run == piece.size()) {
        if (!raw) return text_.convert(piece, scratch);
        if (text_.finish().empty()) return piece;
    }
    joined_.clear();
    for (;;) {
        const std::string_view part = piece.substr(0, run);
        if (raw) {
            textEnds();
            joined_ += part;
        } else {
            joined_ += text_.convert(part, scratch);
        }
        piece.remove_prefix(run);
        if (piece.empty()) return joined_;
        raw = scanner_.inRawText();
        run = scanner_.advance(piece);
    }
}

bool PageConverter::changes(std::string_view piece) {
    while (!piece.empty() && !(changed_ && scanner_.doctypeKnown())) {
        const bool raw = scanner_.inRawText();
        // Read a little at a time, so that reading stops soon after the first change.
        const std::size_t run = scanner_.advance(piece.substr(0, changesReadAtOnce));
        if (raw) {
            // What the text held back is no letter or reference: it changes nothing.
            text_ = PieceConverter(mode_, textEncoding_);
        } else if (!changed_ && text_.changes(piece.substr(0, run))) {
            changed_ = true;
        }
        piece.remove_prefix(run);
    }
    return changed_;
}

void PageConverter::textEnds() {
    if (text_.finish().empty()) return;
    joined_ += text_.finish();
    text_ = PieceConverter(mode_, textEncoding_);
}

// Whether the page changes is seen first, so that one without letters or references is handed
// back untouched; any other is converted in pieces, so that the scratch stays small.
std::string convertPageText(std::string page, Mode mode, TextEncoding encoding, Markup markup) {
    if (!PageConverter(mode, encoding, markup).changes(page)) return page;
    PageConverter converter(mode, encoding, markup);
    std::string converted, scratch;
    converted.reserve(page.size());
    for (std::string_view rest = page; !rest.empty();) {
        const std::string_view piece = rest.substr(0, pagePieceSize);
        converted += converter.convert(piece, scratch);
        rest.remove_prefix(piece.size());
    }
    converted += converter.finish();
    return converted;
}

}  // namespace quenvar
