#include "conversion/pieceConverter.h"

#include <cstring>
#include <utility>

#include "conversion/letterMatching.h"

namespace quenvar {

using namespace matching;

namespace {

// Room the output keeps beyond what it holds, for the fixed-size copies below.
constexpr std::size_t slack = 16;
static_assert(sizeof(Spelling::bytes) <= slack,
              "a letter or a reference is written as a whole word");

// How many bytes out one byte in can become at most.
std::size_t growth(Mode mode, TextEncoding encoding) {
    return mode == toReferences ? growthToReferences(encoding) : 1;
}

// Copies the bytes between two letters or references. Most runs are short: where the input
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

}  // namespace

std::string_view PieceConverter::convert(std::string_view piece, std::string& scratch) {
    // Room for the piece and what is held back, each byte grown as much as any can be, and some
    // more for the fixed-size copies. The scratch only grows, so that its memory is touched once.
    const std::size_t room = (heldBack_.size() + piece.size()) * growth(mode_, encoding_) + slack;
    if (scratch.size() < room) scratch.resize(room);
    char* const out = scratch.data();
    char* to = out;
    const auto written = [&] { return std::string_view(out, static_cast<std::size_t>(to - out)); };
    if (!heldBack_.empty()) {
        const std::string decided = decideHeldBack(piece);
        to = writeConverted(decided.data(), decided.data() + decided.size(), to);
        if (!heldBack_.empty()) return written();
    }
    const std::size_t held = heldBackFrom(piece);
    heldBack_.assign(piece.substr(held));
    const char* const begin = piece.data();
    const char* const end = begin + held;
    // A piece that nothing in changes is handed on as it is, without a copy.
    const char* const first = firstChange(begin, end);
    if (to == out && first == end) return piece.substr(0, held);
    to = copyRun(begin, first, to, end);
    to = writeConverted(first, end, to);
    return written();
}

bool PieceConverter::changes(std::string_view piece) {
    bool changed = false;
    if (!heldBack_.empty()) {
        const std::string decided = decideHeldBack(piece);
        const char* const end = decided.data() + decided.size();
        changed = firstChange(decided.data(), end) != end;
        if (!heldBack_.empty()) return changed;
    }
    const std::size_t held = heldBackFrom(piece);
    heldBack_.assign(piece.substr(held));
    return changed || firstChange(piece.data(), piece.data() + held) != piece.data() + held;
}

std::string PieceConverter::decideHeldBack(std::string_view& piece) {
    // No letter or reference is longer than what is held back completed by the head of this
    // piece, so whatever starts in the held-back bytes is decided here.
    const std::size_t carried = heldBack_.size();
    std::string joined = std::move(heldBack_);
    heldBack_.clear();
    joined += piece.substr(0, longestMatch - 1);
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

// Where the last bytes of `text` begin a letter or a reference that the next bytes could
// complete; the size of `text` when they cannot.
std::size_t PieceConverter::heldBackFrom(std::string_view text) const {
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
const char* PieceConverter::firstChange(const char* from, const char* end) const {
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

char* PieceConverter::writeConverted(const char* from, const char* end, char* to) const {
    const char* copied = from;
    if (mode_ == toReferences) {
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

// Whether the text changes is seen first, so that one without letters or references is handed
// back untouched; any other is converted in pieces, so that the scratch stays small.
std::string convertText(std::string text, Mode mode, TextEncoding encoding) {
    if (!PieceConverter(mode, encoding).changes(text)) return text;
    PieceConverter converter(mode, encoding);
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
