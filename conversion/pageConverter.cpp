#include "conversion/pageConverter.h"

#include <algorithm>
#include <utility>

namespace quenvar {
namespace {

// How much of a page is read at a time where only its changes are looked for.
constexpr std::size_t changesReadAtOnce = 4096;

}  // namespace

PageConverter::PageConverter(Mode mode, TextEncoding encoding, Markup markup,
                             CharacterChoice characters)
    : mode_(mode),
      encoding_(encoding),
      characters_(characters),
      scanner_(markup),
      text_(mode, encoding, characters) {}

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

bool PageConverter::changes(std::string_view piece) { return look(piece, false); }

bool PageConverter::changesToTheEnd(std::string_view rest) { return look(rest, true); }

bool PageConverter::look(std::string_view piece, bool ends) {
    // Bytes ahead that hold no change: only their markup is read.
    std::size_t unchanged = 0;
    while (!piece.empty() && !(changed_ && scanner_.doctypeKnown())) {
        if (ends && !changed_ && unchanged == 0) {
            unchanged = text_.firstPossibleChange(piece);
            if (unchanged == piece.size()) return false;
        }
        const bool raw = scanner_.inRawText();
        // Read a little at a time, so that reading stops soon after the first change.
        const std::size_t run =
            scanner_.advance(piece.substr(0, unchanged != 0 ? unchanged : changesReadAtOnce));
        if (!raw && unchanged != 0) {
            text_.passOver(piece.substr(0, run));
        } else {
            lookAt(piece.substr(0, run), raw);
        }
        piece.remove_prefix(run);
        unchanged -= std::min(unchanged, run);
    }
    return changed_;
}

void PageConverter::changesOfBoth(PageConverter& first, PageConverter& second,
                                  std::string_view piece) {
    // One that has looked enough has its scanner left behind: the other goes on alone.
    if (first.lookedEnough() || second.lookedEnough()) {
        first.changes(piece);
        second.changes(piece);
        return;
    }
    while (!piece.empty() && !first.lookedEnough() && !second.lookedEnough()) {
        const bool raw = first.scanner_.inRawText();
        // Read a little at a time, so that reading stops soon after the first change.
        const std::size_t run = first.scanner_.advance(piece.substr(0, changesReadAtOnce));
        first.lookAt(piece.substr(0, run), raw);
        second.lookAt(piece.substr(0, run), raw);
        piece.remove_prefix(run);
    }
    second.scanner_ = first.scanner_;
    first.changes(piece);
    second.changes(piece);
}

void PageConverter::lookAt(std::string_view run, bool raw) {
    if (raw) {
        // What the text held back is no letter or reference: it changes nothing.
        text_ = PieceConverter(mode_, encoding_, characters_);
    } else if (!changed_ && text_.changes(run)) {
        changed_ = true;
    }
}

void PageConverter::textEnds() {
    if (text_.finish().empty()) return;
    joined_ += text_.finish();
    text_ = PieceConverter(mode_, encoding_, characters_);
}

std::string convertPageText(std::string page, Mode mode, TextEncoding encoding, Markup markup,
                            CharacterChoice characters) {
    return convertWhole(std::move(page),
                        [&] { return PageConverter(mode, encoding, markup, characters); });
}

}  // namespace quenvar
