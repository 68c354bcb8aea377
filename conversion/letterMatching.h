#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/byteScan.h"
#include "conversion/iso8859_15Table.h"
#include "conversion/letterTable.h"
#include "conversion/utf8.h"
#include "conversion/windows1252Table.h"
#include "core/textEncoding.h"

// How the table's letters and their named references are found in bytes, for both conversions:
// the window's conversion, and the command's by default (the command's other sets of characters,
// and numeric references, are characterMatching.h's). Everything here is derived from `accents`
// and `entities` when the program is compiled, and every fact that the searches rely on is checked
// there: a table for which one does not hold does not build.
namespace quenvar::matching {

inline constexpr int noRow = -1;

// A letter or a reference as bytes: at most a word of them, so that one store writes any.
struct Spelling {
    std::array<char, sizeof(std::uint64_t)> bytes{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

template <std::size_t rows>
constexpr std::size_t longestOf(const std::array<Spelling, rows>& spellings) {
    std::size_t longest = 0;
    for (const Spelling& spelling : spellings) longest = std::max(longest, spelling.size);
    return longest;
}

// A name of printable ASCII without "&" or ";" makes a reference that holds no letter and no
// other reference's start, and one that fits a word is compared and written as one.
constexpr bool isPlainName(std::string_view name) {
    const auto plain = [](char c) { return c > ' ' && c < 0x7F && c != '&' && c != ';'; };
    return !name.empty() && name.size() + 2 <= sizeof(Spelling::bytes) &&
           std::ranges::all_of(name, plain);
}
static_assert(std::ranges::all_of(entities, isPlainName),
              "every name is of printable ASCII without '&' or ';', and its reference fits a word");

// "&" + name + ";" for every row.
inline constexpr std::array<Spelling, letterCount> references = [] {
    std::array<Spelling, letterCount> built{};
    for (std::size_t row = 0; row < letterCount; ++row) {
        Spelling& reference = built[row];
        reference.bytes[reference.size++] = '&';
        for (const char c : entities[row]) reference.bytes[reference.size++] = c;
        reference.bytes[reference.size++] = ';';
    }
    return built;
}();

inline constexpr std::size_t longestReference = longestOf(references);

// Whether a byte begins the name of some reference, to rule out most other "&" at once.
inline constexpr std::array<bool, 256> beginsAName = [] {
    std::array<bool, 256> begins{};
    for (const std::string_view name : entities) begins[static_cast<unsigned char>(name[0])] = true;
    return begins;
}();

static_assert(std::endian::native == std::endian::little, "references are compared as words");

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

// In both single-byte encodings, a letter is the byte of its code point, and is no ASCII: the
// same letters are the same bytes in either.
static_assert(std::ranges::all_of(accents,
                                  [](char32_t letter) {
                                      return letter >= 0x80 && letter <= 0xFF &&
                                             windows1252Characters[letter - 0x80] == letter &&
                                             iso8859_15Characters[letter - 0x80] == letter;
                                  }),
              "every letter is the byte of its code point in Windows-1252 and ISO-8859-15");

// A letter's bytes in an encoding.
constexpr Spelling spell(char32_t letter, TextEncoding encoding) {
    Spelling spelling;
    if (encoding != TextEncoding::utf8) {
        spelling.bytes[spelling.size++] = static_cast<char>(letter);
        return spelling;
    }
    const Utf8Bytes utf8 = encodeUtf8(letter);
    for (std::size_t i = 0; i < utf8.size; ++i) spelling.bytes[spelling.size++] = utf8.bytes[i];
    return spelling;
}

constexpr std::array<Spelling, letterCount> lettersSpelledIn(TextEncoding encoding) {
    std::array<Spelling, letterCount> letters{};
    for (std::size_t row = 0; row < letterCount; ++row) {
        letters[row] = spell(accents[row], encoding);
    }
    return letters;
}
inline constexpr std::array<Spelling, letterCount> singleByteLetters =
    lettersSpelledIn(TextEncoding::windows1252);
inline constexpr std::array<Spelling, letterCount> utf8Letters =
    lettersSpelledIn(TextEncoding::utf8);

inline constexpr const std::array<Spelling, letterCount>& lettersIn(TextEncoding encoding) {
    return encoding == TextEncoding::utf8 ? utf8Letters : singleByteLetters;
}

// A UTF-8 page's byte order mark is kept as it is: no letter is found in it.
static_assert(std::ranges::none_of(utf8Letters,
                                   [](const Spelling& letter) {
                                       return utf8ByteOrderMark.find(letter.view()) !=
                                              std::string_view::npos;
                                   }),
              "no letter's UTF-8 bytes lie in the byte order mark");

// Letters are shorter than their references, so that a text turned into letters does not grow.
static_assert(
    [] {
        for (std::size_t row = 0; row < letterCount; ++row) {
            if (singleByteLetters[row].size >= references[row].size) return false;
            if (utf8Letters[row].size >= references[row].size) return false;
        }
        return true;
    }(),
    "every letter is shorter than its reference");

// The longest letter or reference: a text's end holds back fewer bytes than this, of one that the
// bytes after it may complete.
inline constexpr std::size_t longestMatch =
    std::max({longestReference, longestOf(utf8Letters), longestOf(singleByteLetters)});

// How many bytes out one byte in can become at most, when letters become references.
constexpr std::size_t growthOf(const std::array<Spelling, letterCount>& letters) {
    std::size_t growth = 1;
    for (std::size_t row = 0; row < letterCount; ++row) {
        const std::size_t letterSize = letters[row].size;
        growth = std::max(growth, (references[row].size + letterSize - 1) / letterSize);
    }
    return growth;
}
inline constexpr std::size_t utf8Growth = growthOf(utf8Letters);
inline constexpr std::size_t singleByteGrowth = growthOf(singleByteLetters);
inline std::size_t growthToReferences(TextEncoding encoding) {
    return encoding == TextEncoding::utf8 ? utf8Growth : singleByteGrowth;
}

// In UTF-8, letters are searched for by the one byte they all begin with, and told apart by the
// byte after it, which is never that lead: every lead found is looked at, and a text's end holds
// back one byte of a letter at most.
inline constexpr unsigned char utf8LetterLead = static_cast<unsigned char>(utf8Letters[0].bytes[0]);
constexpr bool isLeadAndOneMore(const Spelling& letter) {
    return letter.size == 2 && static_cast<unsigned char>(letter.bytes[0]) == utf8LetterLead &&
           static_cast<unsigned char>(letter.bytes[1]) != utf8LetterLead;
}
static_assert(std::ranges::all_of(utf8Letters, isLeadAndOneMore),
              "every letter is two bytes in UTF-8, all begin with the same byte, and no letter "
              "holds it again");

// In a single-byte encoding, letters are searched for by the top bits they all have set: as many
// as the lowest letter begins with. No letter is ASCII, so there is one at least.
inline constexpr int singleByteLetterTopBits = [] {
    char32_t lowest = 0xFF;
    for (const char32_t letter : accents) lowest = std::min(lowest, letter);
    return std::countl_one(static_cast<unsigned char>(lowest));
}();

// The row of the letter that each byte value ends, or noRow: in a single-byte encoding the
// letter's only byte, in UTF-8 the one after the lead.
constexpr std::array<int, 256> rowsByLastByte(const std::array<Spelling, letterCount>& letters) {
    std::array<int, 256> rows{};
    rows.fill(noRow);
    for (std::size_t row = 0; row < letterCount; ++row) {
        const Spelling& letter = letters[row];
        rows[static_cast<unsigned char>(letter.bytes[letter.size - 1])] = static_cast<int>(row);
    }
    return rows;
}
inline constexpr std::array<int, 256> rowOfSingleByte = rowsByLastByte(singleByteLetters);
inline constexpr std::array<int, 256> rowOfUtf8SecondByte = rowsByLastByte(utf8Letters);

inline const Spelling& referenceOf(int row) { return references[static_cast<std::size_t>(row)]; }

struct Letter {
    int row;
    std::size_t length;
};

// The next byte that may begin a letter.
inline const char* findLetterCandidate(const char* from, const char* end, TextEncoding encoding) {
    return encoding == TextEncoding::utf8 ? findByte(from, end, utf8LetterLead)
                                          : findByteWithTopBits<singleByteLetterTopBits>(from, end);
}

// The letter at a candidate byte; its row is noRow when the bytes there are no table letter.
inline Letter letterAt(const char* at, const char* end, TextEncoding encoding) {
    if (encoding != TextEncoding::utf8) {
        return {rowOfSingleByte[static_cast<unsigned char>(at[0])], 1};
    }
    if (end - at < 2) return {noRow, 1};
    return {rowOfUtf8SecondByte[static_cast<unsigned char>(at[1])], 2};
}

// Calls `visit(position, letter)` for every table letter of [from, end), from left to right.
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
        forEachMarked(from, end, byteScanDetail::markBytesWithTopBits<singleByteLetterTopBits>,
                      findCandidate, atCandidate);
    }
}

// The row whose reference starts at `at`, or noRow.
inline int referenceAt(const char* at, const char* end) {
    if (end - at < 2 || !beginsAName[static_cast<unsigned char>(at[1])]) return noRow;
    if (end - at >= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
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

// Writes a spelling at `to`, which has room for a whole word, as one word: what lies beyond the
// spelling is overwritten next. Returns where the spelling ends.
inline char* put(char* to, const Spelling& spelling) {
    std::memcpy(to, spelling.bytes.data(), sizeof spelling.bytes);
    return to + spelling.size;
}

}  // namespace quenvar::matching
