#include "conversion/convertText.h"

#include <array>
#include <cstring>

#include "conversion/byteScan.h"
#include "conversion/letterTable.h"

namespace quenvar {
namespace {

constexpr int noRow = -1;

static_assert(
    [] {
        for (const char32_t letter : accents) {
            if (letter < 0xE0 || letter > 0xFF) return false;
        }
        return true;
    }(),
    "every letter must be a byte from E0 in Windows-1252, and so C3 xx in UTF-8");

// The table row of each code point below U+0100, or noRow.
constexpr std::array<int, 256> rowOfCodePoint = [] {
    std::array<int, 256> rows{};
    rows.fill(noRow);
    for (std::size_t row = 0; row < letterCount; ++row) {
        rows[accents[row]] = static_cast<int>(row);
    }
    return rows;
}();

// Every letter starts with this byte in UTF-8; in Windows-1252 every letter is a byte from E0.
constexpr unsigned char utf8LetterLead = 0xC3;

struct Letter {
    int row;
    std::size_t length;
};

const char* findLetterCandidate(const char* from, const char* end, TextEncoding encoding) {
    return encoding == TextEncoding::utf8 ? findByte(from, end, utf8LetterLead)
                                          : findByteFromE0(from, end);
}

Letter letterAt(const char* at, const char* end, TextEncoding encoding) {
    const auto lead = static_cast<unsigned char>(at[0]);
    if (encoding == TextEncoding::windows1252) return {rowOfCodePoint[lead], 1};
    if (end - at < 2) return {noRow, 1};
    const auto trail = static_cast<unsigned char>(at[1]);
    if ((trail & 0xC0) != 0x80) return {noRow, 1};
    return {rowOfCodePoint[0xC0 | (trail & 0x3F)], 2};
}

void appendLetter(std::string& out, char32_t letter, TextEncoding encoding) {
    if (encoding == TextEncoding::windows1252) {
        out += static_cast<char>(letter);
    } else {
        out += static_cast<char>(utf8LetterLead);
        out += static_cast<char>(0x80 | (letter & 0x3F));
    }
}

// The row whose reference name and ";" start at `at`, or noRow.
int referenceAt(const char* at, const char* end) {
    const auto available = static_cast<std::size_t>(end - at);
    for (std::size_t row = 0; row < letterCount; ++row) {
        const std::string_view name = entities[row];
        if (available > name.size() && std::memcmp(at, name.data(), name.size()) == 0 &&
            at[name.size()] == ';') {
            return static_cast<int>(row);
        }
    }
    return noRow;
}

// Letters are replaced by references, so the result is at least as long as the text.
std::string lettersToReferences(std::string_view text, TextEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    const char* const end = text.data() + text.size();
    const char* copied = text.data();
    const char* at = copied;
    while ((at = findLetterCandidate(at, end, encoding)) != end) {
        const Letter letter = letterAt(at, end, encoding);
        if (letter.row == noRow) {
            ++at;
            continue;
        }
        out.append(copied, at);
        out += '&';
        out += entities[letter.row];
        out += ';';
        at += letter.length;
        copied = at;
    }
    out.append(copied, end);
    return out;
}

// References are replaced by letters, so the result is at most as long as the text.
std::string referencesToLetters(std::string_view text, TextEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    const char* const end = text.data() + text.size();
    const char* copied = text.data();
    const char* at = copied;
    while ((at = findByte(at, end, '&')) != end) {
        const int row = referenceAt(at + 1, end);
        if (row == noRow) {
            ++at;
            continue;
        }
        out.append(copied, at);
        appendLetter(out, accents[row], encoding);
        at += 1 + entities[row].size() + 1;
        copied = at;
    }
    out.append(copied, end);
    return out;
}

}  // namespace

std::string convertText(std::string_view text, Mode mode, TextEncoding encoding) {
    return mode == toReferences ? lettersToReferences(text, encoding)
                                : referencesToLetters(text, encoding);
}

}  // namespace quenvar
