#include "conversion/convertText.h"

#include <array>
#include <cstring>
#include <utility>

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

// "&" + name + ";" for every row, built once from the table.
struct Reference {
    std::array<char, 16> bytes;
    std::size_t size;
    std::string_view view() const { return {bytes.data(), size}; }
};
constexpr std::array<Reference, letterCount> references = [] {
    std::array<Reference, letterCount> built{};
    for (std::size_t row = 0; row < letterCount; ++row) {
        Reference& reference = built[row];
        reference.bytes[reference.size++] = '&';
        for (const char c : entities[row]) reference.bytes[reference.size++] = c;
        reference.bytes[reference.size++] = ';';
    }
    return built;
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

// Calls `visit(position, letter)` for every table letter of the text, from left to right.
template <typename Visit>
void forEachLetter(std::string_view text, TextEncoding encoding, Visit visit) {
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); (at = findLetterCandidate(at, end, encoding)) != end;) {
        const Letter letter = letterAt(at, end, encoding);
        if (letter.row == noRow) {
            ++at;
            continue;
        }
        visit(at, letter);
        at += letter.length;
    }
}

// The row whose reference starts at `at`, or noRow.
int referenceAt(const char* at, const char* end) {
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    for (std::size_t row = 0; row < letterCount; ++row) {
        if (rest.starts_with(references[row].view())) return static_cast<int>(row);
    }
    return noRow;
}

// Writes the letter in the text's encoding and returns where its bytes end.
char* putLetter(char* to, char32_t letter, TextEncoding encoding) {
    if (encoding == TextEncoding::windows1252) {
        *to++ = static_cast<char>(letter);
    } else {
        *to++ = static_cast<char>(utf8LetterLead);
        *to++ = static_cast<char>(0x80 | (letter & 0x3F));
    }
    return to;
}

// References are longer than their letters. The new length is counted first, so that a text
// without letters is handed back untouched and any other is built in a single allocation.
std::string lettersToReferences(std::string text, TextEncoding encoding) {
    std::size_t growth = 0;
    forEachLetter(text, encoding, [&](const char*, Letter letter) {
        growth += references[static_cast<std::size_t>(letter.row)].size - letter.length;
    });
    if (growth == 0) return text;

    std::string converted;
    converted.reserve(text.size() + growth);
    const char* copied = text.data();
    forEachLetter(text, encoding, [&](const char* at, Letter letter) {
        converted.append(copied, static_cast<std::size_t>(at - copied));
        converted += references[static_cast<std::size_t>(letter.row)].view();
        copied = at + letter.length;
    });
    converted.append(copied, std::as_const(text).data() + text.size());
    return converted;
}

// Letters are shorter than their references, so the text is rewritten where it stands: what is
// written never overtakes what is still to be read.
std::string referencesToLetters(std::string text, TextEncoding encoding) {
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* written = begin;
    const char* copied = begin;
    for (const char* at = begin; (at = findByte(at, end, '&')) != end;) {
        const int row = referenceAt(at, end);
        if (row == noRow) {
            ++at;
            continue;
        }
        std::memmove(written, copied, static_cast<std::size_t>(at - copied));
        written =
            putLetter(written + (at - copied), accents[static_cast<std::size_t>(row)], encoding);
        at += references[static_cast<std::size_t>(row)].size;
        copied = at;
    }
    if (written != copied) {
        std::memmove(written, copied, static_cast<std::size_t>(end - copied));
        text.resize(static_cast<std::size_t>(written - begin + (end - copied)));
    }
    return text;
}

}  // namespace

std::string convertText(std::string text, Mode mode, TextEncoding encoding) {
    return mode == toReferences ? lettersToReferences(std::move(text), encoding)
                                : referencesToLetters(std::move(text), encoding);
}

}  // namespace quenvar
