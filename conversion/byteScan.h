#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Bulk searches over raw bytes, the inner loops of the conversion and the encoding checks. They
// are inline: in text dense in letters they run a few bytes at a time, where a call would cost
// more than the search. Each returns `end` when nothing is found.
namespace quenvar {

namespace byteScanDetail {

inline constexpr std::uint64_t topBitOfEachByte = 0x8080808080808080ULL;
inline constexpr std::uint64_t lowBitOfEachByte = 0x0101010101010101ULL;

// The first byte of a word that a word test marked by its top bit comes first in memory.
static_assert(std::endian::native == std::endian::little, "words are read little-endian");

inline const char* firstMarked(const char* word, std::uint64_t marks) {
    return word + std::countr_zero(marks) / 8;
}

inline std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Marks the bytes of a word equal to `byte`. Only the lowest mark is exact: a mark may also stand
// above a matching byte where none matches.
inline std::uint64_t markEqualBytes(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (lowBitOfEachByte * byte);
    return (x - lowBitOfEachByte) & ~x & topBitOfEachByte;
}

// The first byte that `matches`, found eight bytes at a time by `marks`, which marks the top bit
// of each matching byte of a word, exactly; the tail shorter than a word is searched bytewise.
template <typename Marks, typename Matches>
const char* findFirst(const char* from, const char* end, Marks marks, Matches matches) {
    for (; end - from >= 8; from += 8) {
        const std::uint64_t marked = marks(loadWord(from));
        if (marked != 0) return firstMarked(from, marked);
    }
    while (from != end && !matches(static_cast<unsigned char>(*from))) ++from;
    return from;
}

}  // namespace byteScanDetail

inline const char* findByte(const char* from, const char* end, unsigned char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// The same, quicker where the byte is likely near: the next 16 bytes are searched a word at a
// time, without a call, before the library's search takes over.
inline const char* findByteSoon(const char* from, const char* end, unsigned char byte) {
    using namespace byteScanDetail;
    for (int word = 0; word < 2 && end - from >= 8; ++word, from += 8) {
        const std::uint64_t marks = markEqualBytes(loadWord(from), byte);
        if (marks != 0) return firstMarked(from, marks);
    }
    return findByte(from, end, byte);
}

inline const char* findByteFromE0(const char* from, const char* end) {
    using namespace byteScanDetail;
    return findFirst(
        from, end,
        // A byte is E0 or above when its three top bits are set; the shifts bring bits 6 and 5 of
        // each byte under its bit 7, within the byte.
        [](std::uint64_t word) { return word & (word << 1) & (word << 2) & topBitOfEachByte; },
        [](unsigned char byte) { return byte >= 0xE0; });
}

inline const char* findNonAscii(const char* from, const char* end) {
    using namespace byteScanDetail;
    return findFirst(
        from, end, [](std::uint64_t word) { return word & topBitOfEachByte; },
        [](unsigned char byte) { return byte >= 0x80; });
}

}  // namespace quenvar
