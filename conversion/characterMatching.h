#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/byteScan.h"
#include "conversion/characterSet.h"
#include "conversion/formatCharacters.h"
#include "conversion/htmlNames.h"
#include "conversion/iso8859_15Table.h"
#include "conversion/letterTable.h"
#include "conversion/utf8.h"
#include "conversion/windows1252Table.h"
#include "core/textEncoding.h"

// How the characters of the command's sets, and their references by name or by number, are found
// in bytes and written: every conversion but that of the fourteen letters by name alone, which
// letterMatching.h makes faster. Everything here is derived from the rows of htmlNames, of the
// French table and of the byte tables when the program is compiled, and every fact that the
// searches rely on is checked there.
namespace quenvar::characters {

inline constexpr int noRow = -1;

// A name is looked up as the word its bytes make, the first byte lowest.
inline constexpr std::size_t longestName = sizeof(std::uint64_t);

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool isNameByte(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Names of ASCII letters and digits alone hold no "&", no "#" and no ";", so a reference is found
// by its "&" and ends at its first ";"; and, never holding a zero byte, no two make the same word.
static_assert(std::ranges::all_of(htmlNames,
                                  [](const NamedCharacter& row) {
                                      return !row.name.empty() && row.name.size() <= longestName &&
                                             std::ranges::all_of(row.name, isNameByte);
                                  }),
              "every name is of ASCII letters and digits, and fits a word");
static_assert(std::ranges::adjacent_find(htmlNames, std::ranges::greater_equal{},
                                         &NamedCharacter::codePoint) == htmlNames.end(),
              "the rows come in the order of their code points, one row per character");
static_assert(htmlNames.size() < 0xFF, "a row's number and one more fit a byte");

constexpr std::uint64_t wordOf(std::string_view name) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    return word;
}

// The row of each name, in a table addressed by a hash of its word, each name in the first free
// slot from its own: twice as many slots as names, so that a look-up takes a slot or two.
struct NameSlots {
    static constexpr std::size_t bits = 9;
    static constexpr std::size_t count = std::size_t{1} << bits;
    std::array<std::uint64_t, count> words{};  // 0 in a free slot
    std::array<std::uint8_t, count> rows{};
};
static_assert(NameSlots::count >= 2 * htmlNames.size());

constexpr std::size_t slotOf(std::uint64_t word) {
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ULL) >> (64 - NameSlots::bits));
}

inline constexpr NameSlots nameSlots = [] {
    NameSlots slots;
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        const std::uint64_t word = wordOf(htmlNames[row].name);
        std::size_t slot = slotOf(word);
        while (slots.words[slot] != 0) slot = (slot + 1) % NameSlots::count;
        slots.words[slot] = word;
        slots.rows[slot] = static_cast<std::uint8_t>(row);
    }
    return slots;
}();

constexpr int rowOfName(std::uint64_t word) {
    for (std::size_t slot = slotOf(word);; slot = (slot + 1) % NameSlots::count) {
        if (nameSlots.words[slot] == word) return nameSlots.rows[slot];
        if (nameSlots.words[slot] == 0) return noRow;
    }
}

// The row of each code point up to the last one named, in blocks of 64: the block of a code
// point says which table of 64 rows holds its row; blocks without a name share the empty one.
inline constexpr char32_t lastNamed = htmlNames.back().codePoint;
inline constexpr std::size_t blockSize = 64;
inline constexpr std::size_t blockCount = lastNamed / blockSize + 1;
inline constexpr std::size_t namedBlockCount = [] {
    std::size_t count = 0;
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        if (row == 0 ||
            htmlNames[row].codePoint / blockSize != htmlNames[row - 1].codePoint / blockSize) {
            ++count;
        }
    }
    return count;
}();

struct RowBlocks {
    std::array<std::uint8_t, blockCount> tableOfBlock{};  // 0: the empty table
    // One more than the row of each code point of a block; 0 where it has no name.
    std::array<std::array<std::uint8_t, blockSize>, namedBlockCount + 1> rowsPlusOne{};
};
static_assert(namedBlockCount < 0xFF);

inline constexpr RowBlocks rowBlocks = [] {
    RowBlocks blocks;
    std::size_t tables = 0;
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        const char32_t codePoint = htmlNames[row].codePoint;
        std::uint8_t& table = blocks.tableOfBlock[codePoint / blockSize];
        if (table == 0) table = static_cast<std::uint8_t>(++tables);
        blocks.rowsPlusOne[table][codePoint % blockSize] = static_cast<std::uint8_t>(row + 1);
    }
    return blocks;
}();

constexpr int rowOfCodePoint(char32_t codePoint) {
    if (codePoint > lastNamed) return noRow;
    const std::uint8_t table = rowBlocks.tableOfBlock[codePoint / blockSize];
    return static_cast<int>(rowBlocks.rowsPlusOne[table][codePoint % blockSize]) - 1;
}

static_assert(
    [] {
        for (std::size_t row = 0; row < htmlNames.size(); ++row) {
            const auto expected = static_cast<int>(row);
            if (rowOfName(wordOf(htmlNames[row].name)) != expected) return false;
            if (rowOfCodePoint(htmlNames[row].codePoint) != expected) return false;
        }
        return rowOfName(wordOf("eacut")) == noRow && rowOfCodePoint(U'\u0100') == noRow;
    }(),
    "every name and every code point finds its row, and only those do");

// Below U+00A0 there is ASCII, whose references are markup, and the control characters from 80,
// for which no reference stands: a browser reads &#128; to &#159; as Windows-1252's characters.
inline constexpr char32_t firstConverted = 0xA0;
// One more than the last code point of Unicode: a number from it stands for no character.
inline constexpr char32_t beyondUnicode = 0x110000;

static_assert(std::ranges::adjacent_find(formatCharacters,
                                         [](const CodePointRange& a, const CodePointRange& b) {
                                             return a.first > a.last || a.last >= b.first;
                                         }) == formatCharacters.end(),
              "the format characters come range after range, in order");

constexpr bool isFormatCharacter(char32_t codePoint) {
    for (const CodePointRange& range : formatCharacters) {
        if (codePoint < range.first) return false;
        if (codePoint <= range.last) return true;
    }
    return false;
}

// Which sets each row belongs to, and in which direction: every character from U+00A0 becomes a
// reference, but a reference to a format character stays, visible in the source.
enum SetMark : std::uint8_t {
    inFourteen = 1,
    inFrench = 2,
    inAllToReferences = 4,
    inAllToCharacters = 8,
};

template <std::size_t size>
constexpr bool namedAlike(const std::array<NamedCharacter, size>& table) {
    return std::ranges::all_of(table, [](const NamedCharacter& character) {
        const int row = rowOfCodePoint(character.codePoint);
        return row != noRow && htmlNames[static_cast<std::size_t>(row)].name == character.name;
    });
}
static_assert(namedAlike(letterTable) && namedAlike(frenchTable),
              "the fourteen letters and the French characters have the names HTML gives them");

inline constexpr std::array<std::uint8_t, htmlNames.size()> rowMarks = [] {
    std::array<std::uint8_t, htmlNames.size()> marks{};
    for (const NamedCharacter& letter : letterTable) {
        marks[static_cast<std::size_t>(rowOfCodePoint(letter.codePoint))] |= inFourteen;
    }
    for (const NamedCharacter& character : frenchTable) {
        marks[static_cast<std::size_t>(rowOfCodePoint(character.codePoint))] |= inFrench;
    }
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        const char32_t codePoint = htmlNames[row].codePoint;
        if (codePoint < firstConverted) continue;
        marks[row] |= inAllToReferences;
        if (!isFormatCharacter(codePoint)) marks[row] |= inAllToCharacters;
    }
    return marks;
}();

constexpr std::size_t rowsMarked(SetMark mark) {
    return static_cast<std::size_t>(
        std::ranges::count_if(rowMarks, [mark](std::uint8_t marks) { return marks & mark; }));
}
static_assert(rowsMarked(inFourteen) == letterTable.size() &&
                  rowsMarked(inFrench) == frenchTable.size(),
              "no character comes twice in a table");
static_assert(
    [] {
        for (const std::uint8_t marks : rowMarks) {
            const bool inNamedSet = (marks & (inFourteen | inFrench)) != 0;
            if (inNamedSet && (marks & inAllToCharacters) == 0) return false;
        }
        return true;
    }(),
    "every French character is one that a reference may stand for, and a visible one");

// The mark of the rows of a set that change in a direction.
constexpr SetMark markOf(CharacterSet set, bool toReferences) {
    switch (set) {
        case CharacterSet::fourteen:
            return inFourteen;
        case CharacterSet::french:
            return inFrench;
        case CharacterSet::all:
            break;
    }
    return toReferences ? inAllToReferences : inAllToCharacters;
}

// The single-byte encodings: the character of each byte from 80, and the byte of each character,
// sorted by code point for a search.
constexpr const std::array<char32_t, 128>& upperHalfOf(TextEncoding encoding) {
    return encoding == TextEncoding::iso885915 ? iso8859_15Characters : windows1252Characters;
}

struct ByteOfCharacter {
    char32_t codePoint;
    unsigned char byte;
};
constexpr std::array<ByteOfCharacter, 128> sortedByCharacter(
    const std::array<char32_t, 128>& half) {
    std::array<ByteOfCharacter, 128> bytes{};
    for (std::size_t i = 0; i < half.size(); ++i) {
        bytes[i] = {half[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::ranges::sort(bytes, {}, &ByteOfCharacter::codePoint);
    return bytes;
}
inline constexpr std::array<ByteOfCharacter, 128> windows1252Bytes =
    sortedByCharacter(windows1252Characters);
inline constexpr std::array<ByteOfCharacter, 128> iso8859_15Bytes =
    sortedByCharacter(iso8859_15Characters);

constexpr bool eachOnce(const std::array<ByteOfCharacter, 128>& bytes) {
    return bytes.front().codePoint >= 0x80 &&
           std::ranges::adjacent_find(bytes, std::ranges::greater_equal{},
                                      &ByteOfCharacter::codePoint) == bytes.end();
}
static_assert(eachOnce(windows1252Bytes) && eachOnce(iso8859_15Bytes),
              "each byte from 80 is a character of its own, none of them ASCII");

// The byte of a character in a single-byte encoding; -1 when the encoding has none.
constexpr int byteOfCharacter(char32_t codePoint, TextEncoding encoding) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    // Most characters from A0 are the bytes of their code points.
    if (codePoint <= 0xFF && upperHalfOf(encoding)[codePoint - 0x80] == codePoint) {
        return static_cast<int>(codePoint);
    }
    const auto& bytes = encoding == TextEncoding::iso885915 ? iso8859_15Bytes : windows1252Bytes;
    const auto found = std::ranges::lower_bound(bytes, codePoint, {}, &ByteOfCharacter::codePoint);
    return found != bytes.end() && found->codePoint == codePoint ? found->byte : -1;
}

// What a browser reads a number in a reference as.
constexpr char32_t characterOfNumber(char32_t number) {
    return number >= 0x80 && number <= 0x9F ? windows1252Characters[number - 0x80] : number;
}

// A reference or a character as bytes, at most 16 of them, written with one copy of 16; none
// where nothing is written.
struct Replacement {
    std::array<char, 16> bytes{};
    std::uint8_t size = 0;
    constexpr void add(char c) { bytes[size++] = c; }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// "&" + name + ";" for every row.
inline constexpr std::array<Replacement, htmlNames.size()> namedReferences = [] {
    std::array<Replacement, htmlNames.size()> references{};
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        references[row].add('&');
        for (const char c : htmlNames[row].name) references[row].add(c);
        references[row].add(';');
    }
    return references;
}();

// "&#" + the decimal code point + ";".
constexpr Replacement numericReference(char32_t codePoint) {
    std::array<char, 8> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + codePoint % 10);
        codePoint /= 10;
    } while (codePoint != 0);
    Replacement reference;
    reference.add('&');
    reference.add('#');
    while (count > 0) reference.add(digits[--count]);
    reference.add(';');
    return reference;
}
static_assert(numericReference(0x10FFFF).view() == "&#1114111;");

inline constexpr std::array<Replacement, htmlNames.size()> numericReferences = [] {
    std::array<Replacement, htmlNames.size()> references{};
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        references[row] = numericReference(htmlNames[row].codePoint);
    }
    return references;
}();

// A character's bytes in an encoding; none where the encoding lacks it.
constexpr Replacement encoded(char32_t codePoint, TextEncoding encoding) {
    Replacement replacement;
    if (encoding != TextEncoding::utf8) {
        const int byte = byteOfCharacter(codePoint, encoding);
        if (byte >= 0) replacement.add(static_cast<char>(byte));
        return replacement;
    }
    const Utf8Bytes utf8 = encodeUtf8(codePoint);
    for (std::size_t i = 0; i < utf8.size; ++i) replacement.add(utf8.bytes[i]);
    return replacement;
}

inline constexpr std::array encodings = {TextEncoding::windows1252, TextEncoding::utf8,
                                         TextEncoding::iso885915};
constexpr std::size_t indexOf(TextEncoding encoding) {
    return static_cast<std::size_t>(std::ranges::find(encodings, encoding) - encodings.begin());
}

// The bytes of every row's character in each encoding.
inline constexpr auto rowCharacters = [] {
    std::array<std::array<Replacement, htmlNames.size()>, encodings.size()> characters{};
    for (const TextEncoding encoding : encodings) {
        for (std::size_t row = 0; row < htmlNames.size(); ++row) {
            characters[indexOf(encoding)][row] = encoded(htmlNames[row].codePoint, encoding);
        }
    }
    return characters;
}();

inline constexpr std::array sets = {CharacterSet::fourteen, CharacterSet::french,
                                    CharacterSet::all};

// What each byte from 80 becomes in a single-byte encoding, for each set, by name and by number.
inline constexpr auto singleByteReferences = [] {
    std::array<std::array<std::array<std::array<Replacement, 128>, 2>, sets.size()>, 2> tables{};
    for (const TextEncoding encoding : {TextEncoding::windows1252, TextEncoding::iso885915}) {
        for (const CharacterSet set : sets) {
            for (const bool numeric : {false, true}) {
                auto& table = tables[encoding == TextEncoding::iso885915]
                                    [static_cast<std::size_t>(set)][numeric];
                for (std::size_t byte = 0; byte < 128; ++byte) {
                    const char32_t codePoint = upperHalfOf(encoding)[byte];
                    const int row = rowOfCodePoint(codePoint);
                    if (row == noRow) {
                        if (set == CharacterSet::all && codePoint >= firstConverted) {
                            table[byte] = numericReference(codePoint);
                        }
                    } else if (rowMarks[static_cast<std::size_t>(row)] & markOf(set, true)) {
                        table[byte] = numeric ? numericReferences[static_cast<std::size_t>(row)]
                                              : namedReferences[static_cast<std::size_t>(row)];
                    }
                }
            }
        }
    }
    return tables;
}();

// A number is read with at most this many digits, leading zeros included: a bound, so that a
// reference cut off by the end of a piece is decided by the bytes that follow.
inline constexpr std::size_t mostDigits = 16;
// "&#x", the digits, ";"; and "&", a name, ";".
inline constexpr std::size_t longestNumericReference = 3 + mostDigits + 1;
inline constexpr std::size_t longestReference = std::max(longestNumericReference, longestName + 2);

// A reference turned into a character never grows: the shortest reference to any character
// from U+00A0 is at least as long as the character in UTF-8, at the first code point of each
// length, where references are shortest, and so is every name.
constexpr std::size_t shortestNumeric(char32_t codePoint) {
    std::size_t decimal = 0, hex = 0;
    for (char32_t rest = codePoint; rest != 0; rest /= 10) ++decimal;
    for (char32_t rest = codePoint; rest != 0; rest /= 16) ++hex;
    return 3 + std::min(decimal, hex + 1);  // "&#", ";", and "x" for hex
}
static_assert(
    [] {
        for (const char32_t first : {firstConverted, U'\u0800', U'\U00010000'}) {
            if (shortestNumeric(first) < encodeUtf8(first).size) return false;
        }
        for (std::size_t row = 0; row < htmlNames.size(); ++row) {
            if (namedReferences[row].size < encodeUtf8(htmlNames[row].codePoint).size) return false;
        }
        return true;
    }(),
    "no character is longer than a reference to it");

// A conversion's settings, and what it looks up, chosen once.
struct Rules {
    TextEncoding encoding;
    bool toReferences;
    CharacterChoice characters;
    SetMark mark;  // of the rows that change
    // What a row's character, or a reference to it, becomes.
    const std::array<Replacement, htmlNames.size()>* rowReplacements;
    // To references in a single-byte encoding: what each byte from 80 becomes.
    const std::array<Replacement, 128>* byteReplacements;
};

constexpr Rules rulesFor(bool toReferences, TextEncoding encoding, CharacterChoice characters) {
    Rules rules{encoding,
                toReferences,
                characters,
                markOf(characters.set, toReferences),
                &rowCharacters[indexOf(encoding)],
                nullptr};
    if (toReferences) {
        rules.rowReplacements = characters.numeric ? &numericReferences : &namedReferences;
        if (encoding != TextEncoding::utf8) {
            rules.byteReplacements =
                &singleByteReferences[encoding == TextEncoding::iso885915]
                                     [static_cast<std::size_t>(characters.set)][characters.numeric];
        }
    }
    return rules;
}

// The replacement of a row's character, or of a reference to it, in a conversion: null where it
// stays.
inline const Replacement* replacementOfRow(const Rules& rules, int row) {
    if ((rowMarks[static_cast<std::size_t>(row)] & rules.mark) == 0) return nullptr;
    const Replacement& replacement = (*rules.rowReplacements)[static_cast<std::size_t>(row)];
    return replacement.size != 0 ? &replacement : nullptr;
}

// Whether a set converts characters that have no row, and so no name: references to them are
// numbers. Every other character converted has a row, and every row a name.
constexpr bool convertsCharactersWithoutRow(CharacterSet set) { return set == CharacterSet::all; }

// Whether converting references to characters changes a text alike whichever encoding it has: so
// it does where every character the set gives back is in every encoding, since whether a reference
// becomes its character then hangs on nothing else.
constexpr bool referencesChangeAlikeInEveryEncoding(CharacterSet set) {
    if (convertsCharactersWithoutRow(set)) return false;
    const auto inSingleByte = [](char32_t codePoint, TextEncoding encoding) {
        return codePoint < 0x80 ||
               std::ranges::find(upperHalfOf(encoding), codePoint) != upperHalfOf(encoding).end();
    };
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        if ((rowMarks[row] & markOf(set, false)) == 0) continue;
        for (const TextEncoding encoding : {TextEncoding::windows1252, TextEncoding::iso885915}) {
            if (!inSingleByte(htmlNames[row].codePoint, encoding)) return false;
        }
    }
    return true;
}

// The reference to a character without a row, in `spare`; null where it stays. Seldom met: kept
// out of the searches' loops.
[[gnu::cold]] inline const Replacement* referenceWithoutRow(const Rules& rules, char32_t codePoint,
                                                            Replacement& spare) {
    if (!convertsCharactersWithoutRow(rules.characters.set) || codePoint < firstConverted) {
        return nullptr;
    }
    spare = numericReference(codePoint);
    return &spare;
}

// The reference that the UTF-8 character at a lead byte becomes, and the character's length;
// null where it stays. `spare` holds a number written for a character without a row.
inline const Replacement* referenceOfUtf8At(const Rules& rules, const char* at, const char* end,
                                            const char* textStart, std::size_t& length,
                                            Replacement& spare) {
    const auto lead = static_cast<unsigned char>(at[0]);
    char32_t codePoint = 0;
    const auto continuation = [&](std::ptrdiff_t i) {
        return i < end - at && (static_cast<unsigned char>(at[i]) & 0xC0) == 0x80;
    };
    const auto bits = [&](std::ptrdiff_t i) {
        return char32_t{static_cast<unsigned char>(at[i]) & 0x3Fu};
    };
    // The characters of two bytes, and of three without special cases (E0 and ED narrow their
    // second byte), are read here: nearly all of a page's; the others by the decoder.
    if (lead >= 0xC2 && lead < 0xE0 && continuation(1)) {
        codePoint = (char32_t{lead & 0x1Fu} << 6) | bits(1);
        length = 2;
    } else if (lead > 0xE0 && lead < 0xF0 && lead != 0xED && continuation(1) && continuation(2)) {
        codePoint = (char32_t{lead & 0x0Fu} << 12) | (bits(1) << 6) | bits(2);
        length = 3;
    } else {
        const Utf8Character character =
            decodeUtf8(std::string_view(at, static_cast<std::size_t>(end - at)));
        if (character.form != Utf8Character::Form::whole) return nullptr;
        codePoint = character.codePoint;
        length = character.length;
    }
    if (at == textStart && codePoint == U'\uFEFF') return nullptr;
    const int row = rowOfCodePoint(codePoint);
    if (row != noRow) return replacementOfRow(rules, row);
    return referenceWithoutRow(rules, codePoint, spare);
}

// The row of the named reference at an "&", and its length; noRow where there is none. A name is
// compared as a word: the bytes before the first ";" of the eight after the "&", or all eight
// followed by ";".
inline int rowOfNameAt(const char* at, const char* end, std::size_t& length) {
    std::uint64_t word = 0;
    std::size_t size = 0;
    if (end - at >= static_cast<std::ptrdiff_t>(longestName + 2)) {
        word = byteScanDetail::loadWord(at + 1);
        const std::uint64_t semicolons = byteScanDetail::markEqualBytes(word, ';');
        if (semicolons != 0) {
            size = static_cast<std::size_t>(std::countr_zero(semicolons)) / 8;
            word &= (std::uint64_t{1} << (8 * size)) - 1;
        } else if (at[longestName + 1] == ';') {
            size = longestName;
        } else {
            return noRow;
        }
    } else {
        for (const char* c = at + 1; c != end && *c != ';'; ++c, ++size) {
            if (size == longestName) return noRow;
            word |= std::uint64_t{static_cast<unsigned char>(*c)} << (8 * size);
        }
        if (at + 1 + size == end) return noRow;
    }
    // A zero byte would shorten the word: the word of a name has its last byte where it ends.
    if (size == 0 || static_cast<std::size_t>(std::bit_width(word)) <= 8 * (size - 1)) return noRow;
    length = size + 2;
    return rowOfName(word);
}

// The value of each byte as a digit, in either case; 16 for a byte that is no digit.
inline constexpr std::array<std::uint8_t, 256> digitValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(16);
    for (std::uint8_t digit = 0; digit < 10; ++digit) values['0' + digit] = digit;
    for (std::uint8_t digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<std::uint8_t>(10 + digit);
        values['A' + digit] = static_cast<std::uint8_t>(10 + digit);
    }
    return values;
}();

// The number of the numeric reference at an "&#", as a browser reads it (beyondUnicode for too
// large a number), and its length; length 0 where there is none.
inline char32_t numberAt(const char* at, const char* end, std::size_t& length) {
    const char* digit = at + 2;
    const bool hex = digit != end && (*digit == 'x' || *digit == 'X');
    if (hex) ++digit;
    const std::uint32_t base = hex ? 16 : 10;
    const char* const first = digit;
    const char* const last = first + std::min<std::ptrdiff_t>(end - first, mostDigits);
    std::uint32_t number = 0;
    for (; digit != last; ++digit) {
        const std::uint32_t value = digitValues[static_cast<unsigned char>(*digit)];
        if (value >= base) break;
        number = std::min<std::uint32_t>(number * base + value, beyondUnicode);
    }
    length = 0;
    if (digit == first || digit == end || *digit != ';') return 0;
    length = static_cast<std::size_t>(digit + 1 - at);
    return characterOfNumber(number);
}

// The character that a number without a row stands for, in `spare`; null where it stays. Seldom
// met: kept out of the searches' loops.
[[gnu::cold]] inline const Replacement* characterWithoutRow(const Rules& rules, char32_t codePoint,
                                                            Replacement& spare) {
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (!convertsCharactersWithoutRow(rules.characters.set) || codePoint < firstConverted ||
        codePoint >= beyondUnicode || surrogate || isFormatCharacter(codePoint)) {
        return nullptr;
    }
    spare = encoded(codePoint, rules.encoding);
    return spare.size != 0 ? &spare : nullptr;
}

// The character that the reference at an "&" becomes, and the reference's length; null where it
// stays. `spare` holds a character without a row.
[[gnu::always_inline]] inline const Replacement* characterOfReferenceAt(
    const Rules& rules, const char* at, const char* end, std::size_t& length, Replacement& spare) {
    if (end - at < 2) return nullptr;
    if (at[1] != '#') {
        const int row = rowOfNameAt(at, end, length);
        return row == noRow ? nullptr : replacementOfRow(rules, row);
    }
    const char32_t codePoint = numberAt(at, end, length);
    if (length == 0) return nullptr;
    const int row = rowOfCodePoint(codePoint);
    if (row != noRow) return replacementOfRow(rules, row);
    return characterWithoutRow(rules, codePoint, spare);
}

// What the candidate at `at` becomes, and how many bytes of it; null where it stays. A candidate
// is an "&" when references become characters, else the first byte of a character. `textStart`
// is the start of the text when it lies at or before `at`, where a UTF-8 byte order mark stays.
inline const Replacement* replacementAt(const Rules& rules, const char* at, const char* end,
                                        const char* textStart, std::size_t& length,
                                        Replacement& spare) {
    if (!rules.toReferences) return characterOfReferenceAt(rules, at, end, length, spare);
    if (rules.encoding == TextEncoding::utf8) {
        return referenceOfUtf8At(rules, at, end, textStart, length, spare);
    }
    length = 1;
    const Replacement& reference =
        (*rules.byteReplacements)[static_cast<unsigned char>(*at) - 0x80u];
    return reference.size != 0 ? &reference : nullptr;
}

// Whether the bytes from an "&" to the end of a text, shorter than a reference, are the start of
// one that the bytes after them could complete.
constexpr bool beginsAReference(std::string_view tail) {
    std::string_view rest = tail.substr(1);
    if (!rest.starts_with('#')) {
        return rest.size() <= longestName && std::ranges::all_of(rest, isNameByte);
    }
    rest.remove_prefix(1);
    const bool hex = rest.starts_with('x') || rest.starts_with('X');
    if (hex) rest.remove_prefix(1);
    return rest.size() <= mostDigits && std::ranges::all_of(rest, hex ? isHexDigit : isDigit);
}

// The candidates, by the bytes that may begin a change: "&"; in UTF-8, the lead of a character
// of more than one byte (from C0); in a single-byte encoding, any byte from 80.
inline std::uint64_t markAmpersands(std::uint64_t word) {
    return byteScanDetail::markEqualBytes(word, '&');
}
inline const char* findAmpersand(const char* from, const char* end) {
    return findByte(from, end, '&');
}

// Calls `visit(at, length, replacement)` for every change of [from, end), from left to right. No
// change holds a candidate after its first byte (names and numbers hold no "&", a UTF-8
// character no other lead), so every candidate found is looked at.
template <typename Visit>
void forEachChange(const Rules& rules, const char* from, const char* end, const char* textStart,
                   Visit visit) {
    // A copy of its own, which the bytes written cannot change, so that it stays in registers.
    const Rules local = rules;
    Replacement spare;
    const auto at = [&](auto replacementAt) {
        return [&, replacementAt](const char* candidate) {
            std::size_t length = 1;
            const Replacement* replacement = replacementAt(candidate, length);
            if (replacement != nullptr) visit(candidate, length, *replacement);
        };
    };
    if (!local.toReferences) {
        forEachMarked(from, end, markAmpersands, findAmpersand,
                      at([&](const char* candidate, std::size_t& length) {
                          return characterOfReferenceAt(local, candidate, end, length, spare);
                      }));
    } else if (local.encoding == TextEncoding::utf8) {
        forEachMarked(from, end, byteScanDetail::markBytesWithTopBits<2>, findByteWithTopBits<2>,
                      at([&](const char* candidate, std::size_t& length) {
                          return referenceOfUtf8At(local, candidate, end, textStart, length, spare);
                      }));
    } else {
        forEachMarked(
            from, end, byteScanDetail::markBytesWithTopBits<1>, findNonAscii,
            at([&](const char* candidate, std::size_t&) {
                const Replacement& reference =
                    (*local.byteReplacements)[static_cast<unsigned char>(*candidate) - 0x80u];
                return reference.size != 0 ? &reference : nullptr;
            }));
    }
}

// The first change of [from, end), or `end`.
inline const char* firstChange(const Rules& rules, const char* from, const char* end,
                               const char* textStart) {
    const auto find = [&](const char* at) {
        if (!rules.toReferences) return findAmpersand(at, end);
        if (rules.encoding == TextEncoding::utf8) return findByteWithTopBits<2>(at, end);
        return findNonAscii(at, end);
    };
    Replacement spare;
    for (const char* at = from; (at = find(at)) != end; ++at) {
        std::size_t length = 0;
        if (replacementAt(rules, at, end, textStart, length, spare) != nullptr) return at;
    }
    return end;
}

// The longest bytes a change may start with: a text's end holds back fewer bytes than this.
constexpr std::size_t longestChange(const Rules& rules) {
    if (!rules.toReferences) return longestReference;
    return rules.encoding == TextEncoding::utf8 ? longestUtf8Character : 1;
}

// Where the last bytes of `text` begin a change that the next bytes could complete; the size of
// `text` when they cannot.
inline std::size_t heldBackFrom(const Rules& rules, std::string_view text) {
    const std::size_t tailSize = std::min(text.size(), longestChange(rules) - 1);
    for (std::size_t at = text.size() - tailSize; at < text.size(); ++at) {
        const std::string_view tail = text.substr(at);
        const bool cut = rules.toReferences ? decodeUtf8(tail).form == Utf8Character::Form::cutOff
                                            : tail.front() == '&' && beginsAReference(tail);
        if (cut) return at;
    }
    return text.size();
}

// How many bytes out one byte in can become at most, when characters become references: the
// longest reference to a character beside its bytes. In UTF-8 a character without a row has the
// longest number of its length at the last code point of that length.
constexpr std::size_t growthToReferences(CharacterChoice characters, TextEncoding encoding) {
    const Rules rules = rulesFor(true, encoding, characters);
    std::size_t growth = 1;
    if (encoding != TextEncoding::utf8) {
        for (const Replacement& reference : *rules.byteReplacements) {
            growth = std::max<std::size_t>(growth, reference.size);
        }
        return growth;
    }
    const auto ratio = [](std::size_t out, std::size_t in) { return (out + in - 1) / in; };
    for (std::size_t row = 0; row < htmlNames.size(); ++row) {
        if ((rowMarks[row] & rules.mark) != 0) {
            growth = std::max(growth, ratio((*rules.rowReplacements)[row].size,
                                            encodeUtf8(htmlNames[row].codePoint).size));
        }
    }
    if (characters.set == CharacterSet::all) {
        for (const char32_t last : {U'\u07FF', U'\uFFFF', U'\U0010FFFF'}) {
            growth = std::max(growth, ratio(numericReference(last).size, encodeUtf8(last).size));
        }
    }
    return growth;
}

// The same for every choice and encoding, worked out when the program is compiled.
inline constexpr auto growths = [] {
    std::array<std::array<std::array<std::size_t, encodings.size()>, 2>, sets.size()> table{};
    for (const CharacterSet set : sets) {
        for (const bool numeric : {false, true}) {
            for (const TextEncoding encoding : encodings) {
                table[static_cast<std::size_t>(set)][numeric][indexOf(encoding)] =
                    growthToReferences({set, numeric}, encoding);
            }
        }
    }
    return table;
}();
inline std::size_t growthOf(CharacterChoice characters, TextEncoding encoding) {
    return growths[static_cast<std::size_t>(characters.set)][characters.numeric][indexOf(encoding)];
}

}  // namespace quenvar::characters
