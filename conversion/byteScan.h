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

}  // namespace byteScanDetail

inline const char* findByte(const char* from, const char* end, unsigned char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// The same, quicker where the byte is likely near: the next 16 bytes are searched a word at a
// time, without a call, before the library's search takes over.
inline const char* findByteSoon(const char* from, const char* end, unsigned char byte) {
    using namespace byteScanDetail;
    const std::uint64_t pattern = lowBitOfEachByte * byte;
    for (int word = 0; word < 2 && end - from >= 8; ++word, from += 8) {
        // A byte equal to `byte` becomes zero; the lowest zero byte of a word is marked exactly.
        const std::uint64_t x = loadWord(from) ^ pattern;
        const std::uint64_t zeros = (x - lowBitOfEachByte) & ~x & topBitOfEachByte;
        if (zeros != 0) return firstMarked(from, zeros);
    }
    return findByte(from, end, byte);
}

inline const char* findByteFromE0(const char* from, const char* end) {
    using namespace byteScanDetail;
    for (; end - from >= 8; from += 8) {
        // A byte is E0 or above when its three top bits are set; the shifts bring bits 6 and 5 of
        // each byte under its bit 7, within the byte.
        const std::uint64_t word = loadWord(from);
        const std::uint64_t high = word & (word << 1) & (word << 2) & topBitOfEachByte;
        if (high != 0) return firstMarked(from, high);
    }
    while (from != end && static_cast<unsigned char>(*from) < 0xE0) ++from;
    return from;
}

inline const char* findNonAscii(const char* from, const char* end) {
    using namespace byteScanDetail;
    for (; end - from >= 8; from += 8) {
        const std::uint64_t high = loadWord(from) & topBitOfEachByte;
        if (high != 0) return firstMarked(from, high);
    }
    while (from != end && static_cast<unsigned char>(*from) < 0x80) ++from;
    return from;
}

}  // namespace quenvar
