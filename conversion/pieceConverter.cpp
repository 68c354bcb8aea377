#include "conversion/pieceConverter.h"

#include <cstring>
#include <utility>

#include "conversion/characterMatching.h"
#include "conversion/letterMatching.h"

namespace quenvar {

using namespace matching;

namespace {

// Room the output keeps beyond what it holds, for the fixed-size copies below.
constexpr std::size_t slack = 16;
static_assert(sizeof(Spelling::bytes) <= slack && sizeof(characters::Replacement::bytes) <= slack,
              "a character or a reference is written as a whole word or two");

// Copies the bytes between two characters or references. Most runs are short: where the input
// allows, they are copied as 16 bytes at once, which needs no call.
char* copyRun(const char* from, const char* end, char* to, const char* inputEnd) {
    const auto size = static_cast<std::size_t>(end - from);
    if (size <= slack && inputEnd - from >= static_cast<std::ptrdiff_t>(slack)) {
        std::memcpy(to, from, slack);
    } else {
        std::memcpy(to, from, size);
    }
    return to + size;
}

// Writes a replacement at `to`, which has room for 16 bytes, as one copy: what lies beyond the
// replacement is overwritten next. Returns where the replacement ends.
char* put(char* to, const characters::Replacement& replacement) {
    std::memcpy(to, replacement.bytes.data(), sizeof replacement.bytes);
    return to + replacement.size;
}

}  // namespace

std::string_view PieceConverter::convert(std::string_view piece, std::string& scratch) {
    // Room for the piece and what is held back, each byte grown as much as any can be, and some
    // more for the fixed-size copies. The scratch only grows, so that its memory is touched once.
    std::size_t growth = 1;
    if (mode_ == toReferences) {
        growth = lettersByName() ? growthToReferences(encoding_)
                                 : characters::growthOf(characters_, encoding_);
    }
    const std::size_t room = (heldBack_.size() + piece.size()) * growth + slack;
    if (scratch.size() < room) scratch.resize(room);
    char* const out = scratch.data();
    char* to = out;
    const auto written = [&] { return std::string_view(out, static_cast<std::size_t>(to - out)); };
    if (!heldBack_.empty()) {
        const std::string decided = decideHeldBack(piece);
        const char* const begin = decided.data();
        to = writeConverted(begin, begin + decided.size(), to, textStartAt(begin));
        anyDecided_ = anyDecided_ || !decided.empty();
        if (!heldBack_.empty()) return written();
    }
    const std::size_t held = heldBackFrom(piece);
    heldBack_.assign(piece.substr(held));
    const char* const begin = piece.data();
    const char* const end = begin + held;
    const char* const textStart = textStartAt(begin);
    anyDecided_ = anyDecided_ || held != 0;
    // A piece that nothing in changes is handed on as it is, without a copy.
    const char* const first = firstChange(begin, end, textStart);
    if (to == out && first == end) return piece.substr(0, held);
    to = copyRun(begin, first, to, end);
    to = writeConverted(first, end, to, textStart);
    return written();
}

bool PieceConverter::changes(std::string_view piece) {
    bool changed = false;
    if (!heldBack_.empty()) {
        const std::string decided = decideHeldBack(piece);
        const char* const begin = decided.data();
        const char* const end = begin + decided.size();
        changed = firstChange(begin, end, textStartAt(begin)) != end;
        anyDecided_ = anyDecided_ || !decided.empty();
        if (!heldBack_.empty()) return changed;
    }
    const std::size_t held = heldBackFrom(piece);
    heldBack_.assign(piece.substr(held));
    const char* const begin = piece.data();
    const char* const end = begin + held;
    const char* const textStart = textStartAt(begin);
    anyDecided_ = anyDecided_ || held != 0;
    return changed || firstChange(begin, end, textStart) != end;
}

std::size_t PieceConverter::firstPossibleChange(std::string_view rest) const {
    if (!heldBack_.empty()) return 0;
    // Nothing follows: what a change could begin at the end is none.
    const char* const begin = rest.data();
    return static_cast<std::size_t>(firstChange(begin, begin + rest.size(), textStartAt(begin)) -
                                    begin);
}

std::string PieceConverter::decideHeldBack(std::string_view& piece) {
    // No character or reference is longer than what is held back completed by the head of this
    // piece, so whatever starts in the held-back bytes is decided here.
    const std::size_t carried = heldBack_.size();
    std::string joined = std::move(heldBack_);
    heldBack_.clear();
    joined += piece.substr(0, longestChange() - 1);
    const std::size_t held = heldBackFrom(joined);
    if (held < carried) {
        // Still incomplete: the whole piece was too short to decide it.
        heldBack_ = joined.substr(held);
        piece = {};
    } else {
        piece.remove_prefix(held - carried);
    }
    joined.resize(held);
    return joined;
}

characters::Rules PieceConverter::rules() const {
    return characters::rulesFor(mode_ == toReferences, encoding_, characters_);
}

std::size_t PieceConverter::longestChange() const {
    return lettersByName() ? longestMatch : characters::longestChange(rules());
}

// Where the last bytes of `text` begin a letter or a reference that the next bytes could
// complete; the size of `text` when they cannot.
std::size_t PieceConverter::heldBackFrom(std::string_view text) const {
    if (!lettersByName()) {
        return characters::heldBackFrom(rules(), text);
    }
    if (mode_ == toReferences) {
        // Only a UTF-8 letter has more than one byte, and only its lead can be cut off.
        const bool cutLetter = encoding_ == TextEncoding::utf8 && !text.empty() &&
                               static_cast<unsigned char>(text.back()) == utf8LetterLead;
        return cutLetter ? text.size() - 1 : text.size();
    }
    const std::size_t tailSize = std::min(text.size(), longestReference - 1);
    for (std::size_t at = text.size() - tailSize; at < text.size(); ++at) {
        if (text[at] != '&') continue;
        const std::string_view tail = text.substr(at);
        for (const Spelling& reference : references) {
            if (reference.size > tail.size() && reference.view().starts_with(tail)) return at;
        }
    }
    return text.size();
}

// The first letter or reference to convert in [from, end), or `end`.
const char* PieceConverter::firstChange(const char* from, const char* end,
                                        const char* textStart) const {
    if (!lettersByName()) {
        return characters::firstChange(rules(), from, end, textStart);
    }
    if (mode_ == toReferences) {
        for (const char* at = from; (at = findLetterCandidate(at, end, encoding_)) != end; ++at) {
            if (letterAt(at, end, encoding_).row != noRow) return at;
        }
        return end;
    }
    for (const char* at = from; (at = findByte(at, end, '&')) != end; ++at) {
        if (referenceAt(at, end) != noRow) return at;
    }
    return end;
}

char* PieceConverter::writeConverted(const char* from, const char* end, char* to,
                                     const char* textStart) const {
    const char* copied = from;
    if (!lettersByName()) {
        characters::forEachChange(
            rules(), from, end, textStart,
            [&](const char* at, std::size_t length, const characters::Replacement& replacement) {
                to = copyRun(copied, at, to, end);
                to = put(to, replacement);
                copied = at + length;
            });
    } else if (mode_ == toReferences) {
        forEachLetter(from, end, encoding_, [&](const char* at, Letter letter) {
            to = copyRun(copied, at, to, end);
            to = put(to, referenceOf(letter.row));
            copied = at + letter.length;
        });
    } else {
        forEachReference(from, end, [&](const char* at, int row) {
            to = copyRun(copied, at, to, end);
            to = put(to, lettersIn(encoding_)[static_cast<std::size_t>(row)]);
            copied = at + referenceOf(row).size;
        });
    }
    return copyRun(copied, end, to, end);
}

std::string convertText(std::string text, Mode mode, TextEncoding encoding,
                        CharacterChoice characters) {
    return convertWhole(std::move(text),
                        [&] { return PieceConverter(mode, encoding, characters); });
}

}  // namespace quenvar
