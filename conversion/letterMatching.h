#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/byteScan.h"
#include "conversion/letterTable.h"
#include "core/textEncoding.h"

// How the table's letters and references are found in bytes, for both conversions.
namespace quenvar::matching {

inline constexpr int noRow = -1;

static_assert(
    [] {
        for (const char32_t letter : accents) {
            if (letter < 0xE0 || letter > 0xFF) return false;
        }
        return true;
    }(),
    "every letter must be a byte from E0 in Windows-1252, and so C3 xx in UTF-8");

// The table row of each code point below U+0100, or noRow.
inline constexpr std::array<int, 256> rowOfCodePoint = [] {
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
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};
inline constexpr std::array<Reference, letterCount> references = [] {
    std::array<Reference, letterCount> built{};
    for (std::size_t row = 0; row < letterCount; ++row) {
        Reference& reference = built[row];
        reference.bytes[reference.size++] = '&';
        for (const char c : entities[row]) reference.bytes[reference.size++] = c;
        reference.bytes[reference.size++] = ';';
    }
    return built;
}();

static_assert(std::endian::native == std::endian::little, "references are compared as words");

inline constexpr std::size_t longestReference = [] {
    std::size_t longest = 0;
    for (const Reference& reference : references) longest = std::max(longest, reference.size);
    return longest;
}();

inline const Reference& referenceOf(int row) { return references[static_cast<std::size_t>(row)]; }

// Every letter starts with this byte in UTF-8; in Windows-1252 every letter is a byte from E0.
inline constexpr unsigned char utf8LetterLead = 0xC3;

struct Letter {
    int row;
    std::size_t length;
};

// The next byte that may begin a letter.
inline const char* findLetterCandidate(const char* from, const char* end, TextEncoding encoding) {
    return encoding == TextEncoding::utf8 ? findByte(from, end, utf8LetterLead)
                                          : findByteFromE0(from, end);
}

// The letter at a candidate byte; its row is noRow when the bytes there are no table letter.
inline Letter letterAt(const char* at, const char* end, TextEncoding encoding) {
    const auto lead = static_cast<unsigned char>(at[0]);
    if (encoding == TextEncoding::windows1252) return {rowOfCodePoint[lead], 1};
    if (end - at < 2) return {noRow, 1};
    const auto trail = static_cast<unsigned char>(at[1]);
    if ((trail & 0xC0) != 0x80) return {noRow, 1};
    return {rowOfCodePoint[0xC0 | (trail & 0x3F)], 2};
}

// Calls `visit(position, letter)` for every table letter of [from, end), from left to right. No
// letter holds the first byte of another, so every candidate byte is looked at.
template <typename Visit>
void forEachLetter(const char* from, const char* end, TextEncoding encoding, Visit visit) {
    const auto atCandidate = [&](const char* at) {
        const Letter letter = letterAt(at, end, encoding);
        if (letter.row != noRow) visit(at, letter);
    };
    const auto findCandidate = [encoding](const char* at, const char* last) {
        return findLetterCandidate(at, last, encoding);
    };
    if (encoding == TextEncoding::utf8) {
        forEachMarked(
            from, end,
            [](std::uint64_t word) { return byteScanDetail::markEqualBytes(word, utf8LetterLead); },
            findCandidate, atCandidate);
    } else {
        forEachMarked(from, end, byteScanDetail::markBytesFromE0, findCandidate, atCandidate);
    }
}

// Whether a byte begins the name of some reference, to rule out most other "&" at once.
inline constexpr std::array<bool, 256> beginsAName = [] {
    std::array<bool, 256> begins{};
    for (const std::string_view name : entities) begins[static_cast<unsigned char>(name[0])] = true;
    return begins;
}();

// Each reference as a little-endian word, and the mask of its bytes in that word.
struct ReferenceWord {
    std::uint64_t bytes;
    std::uint64_t mask;
};
inline constexpr std::array<ReferenceWord, letterCount> referenceWords = [] {
    std::array<ReferenceWord, letterCount> words{};
    for (std::size_t row = 0; row < letterCount; ++row) {
        for (std::size_t i = 0; i < references[row].size; ++i) {
            words[row].bytes |= std::uint64_t{static_cast<unsigned char>(references[row].bytes[i])}
                                << (8 * i);
            words[row].mask |= std::uint64_t{0xFF} << (8 * i);
        }
    }
    return words;
}();

// The row whose reference starts at `at`, or noRow.
inline int referenceAt(const char* at, const char* end) {
    if (end - at < 2 || !beginsAName[static_cast<unsigned char>(at[1])]) return noRow;
    if (end - at >= 8) {
        // One word compared with each reference, instead of byte after byte.
        const std::uint64_t word = byteScanDetail::loadWord(at);
        for (std::size_t row = 0; row < letterCount; ++row) {
            if (((word ^ referenceWords[row].bytes) & referenceWords[row].mask) == 0) {
                return static_cast<int>(row);
            }
        }
        return noRow;
    }
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    for (std::size_t row = 0; row < letterCount; ++row) {
        if (rest.starts_with(references[row].view())) return static_cast<int>(row);
    }
    return noRow;
}

// Calls `visit(position, row)` for every reference of [from, end), from left to right. No
// reference holds an "&" after its first byte, so every "&" is looked at.
template <typename Visit>
void forEachReference(const char* from, const char* end, Visit visit) {
    forEachMarked(
        from, end, [](std::uint64_t word) { return byteScanDetail::markEqualBytes(word, '&'); },
        [](const char* at, const char* last) { return findByte(at, last, '&'); },
        [&](const char* at) {
            const int row = referenceAt(at, end);
            if (row != noRow) visit(at, row);
        });
}

// Writes the letter of a row in the text's encoding and returns where its bytes end.
inline char* putLetter(char* to, int row, TextEncoding encoding) {
    const char32_t letter = accents[static_cast<std::size_t>(row)];
    if (encoding == TextEncoding::windows1252) {
        *to++ = static_cast<char>(letter);
    } else {
        *to++ = static_cast<char>(utf8LetterLead);
        *to++ = static_cast<char>(0x80 | (letter & 0x3F));
    }
    return to;
}

}  // namespace quenvar::matching
