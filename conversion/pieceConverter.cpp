#include "conversion/pieceConverter.h"

#include <array>

#include "conversion/letterMatching.h"

namespace quenvar {

using namespace matching;

std::string_view PieceConverter::convert(std::string_view piece, std::string& scratch) {
    scratch.clear();
    if (!heldBack_.empty()) {
        // What was held back, completed by the head of this piece: no letter or reference is
        // longer, so whatever starts in the held-back bytes is decided here.
        const std::size_t carried = heldBack_.size();
        std::string joined = std::move(heldBack_);
        heldBack_.clear();
        joined += piece.substr(0, longestReference - 1);
        const std::size_t held = heldBackFrom(joined);
        appendConverted(joined.data(), joined.data() + held, scratch);
        if (held < carried) {
            // Still incomplete: the whole piece was too short to decide it.
            heldBack_ = joined.substr(held);
            return scratch;
        }
        piece.remove_prefix(held - carried);
    }
    const std::size_t held = heldBackFrom(piece);
    heldBack_.assign(piece.substr(held));
    const char* const begin = piece.data();
    const char* const end = begin + held;
    if (scratch.empty()) {
        const char* const first = firstChange(begin, end);
        if (first == end) return piece.substr(0, held);
        scratch.append(begin, static_cast<std::size_t>(first - begin));
        appendConverted(first, end, scratch);
    } else {
        appendConverted(begin, end, scratch);
    }
    return scratch;
}

// Where the last bytes of `text` begin a letter or a reference that the next bytes could
// complete; the size of `text` when they cannot.
std::size_t PieceConverter::heldBackFrom(std::string_view text) const {
    if (mode_ == toReferences) {
        // Only a UTF-8 letter has more than one byte.
        const bool cutLetter = encoding_ == TextEncoding::utf8 && !text.empty() &&
                               static_cast<unsigned char>(text.back()) == utf8LetterLead;
        return cutLetter ? text.size() - 1 : text.size();
    }
    const std::size_t tailSize = std::min(text.size(), longestReference - 1);
    for (std::size_t at = text.size() - tailSize; at < text.size(); ++at) {
        if (text[at] != '&') continue;
        const std::string_view tail = text.substr(at);
        for (const Reference& reference : references) {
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

void PieceConverter::appendConverted(const char* from, const char* end, std::string& out) const {
    const char* copied = from;
    if (mode_ == toReferences) {
        forEachLetter(from, end, encoding_, [&](const char* at, Letter letter) {
            out.append(copied, static_cast<std::size_t>(at - copied));
            out += referenceOf(letter.row).view();
            copied = at + letter.length;
        });
    } else {
        forEachReference(from, end, [&](const char* at, int row) {
            out.append(copied, static_cast<std::size_t>(at - copied));
            std::array<char, 2> letter;
            const char* const letterEnd = putLetter(letter.data(), row, encoding_);
            out.append(letter.data(), static_cast<std::size_t>(letterEnd - letter.data()));
            copied = at + referenceOf(row).size;
        });
    }
    out.append(copied, static_cast<std::size_t>(end - copied));
}

}  // namespace quenvar
