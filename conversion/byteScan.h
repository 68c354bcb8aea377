#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Bulk searches over raw bytes, the inner loops of the conversion and the encoding checks. They
// are inline, so that the tests and visits they are given are folded into their loops. A search
// returns `end` when nothing is found.
namespace quenvar {

namespace byteScanDetail {

inline constexpr std::uint64_t topBitOfEachByte = 0x8080808080808080ULL;
inline constexpr std::uint64_t lowBitOfEachByte = 0x0101010101010101ULL;

// The first byte of a word, and of the bits gathered from one, comes first in memory.
static_assert(std::endian::native == std::endian::little, "words are read little-endian");

inline std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Marks exactly the bytes of a word equal to `byte`.
inline std::uint64_t markEqualBytes(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t lowBits = ~topBitOfEachByte;
    const std::uint64_t x = word ^ (lowBitOfEachByte * byte);
    // A byte of x is zero when neither its low bits nor its top bit are set.
    return ~(((x & lowBits) + lowBits) | x | lowBits);
}

// The top bits of the bytes of a word, gathered into its lowest eight bits in the bytes' order.
inline std::uint64_t gatherTopBits(std::uint64_t marks) {
    // Each top bit, moved to the bottom of its byte, is carried by the product to bit 56 plus the
    // byte's index, and no two parts of the product meet.
    return ((marks >> 7) * 0x0102040810204080ULL) >> 56;
}

// Marks exactly the bytes of a word whose `count` top bits are all set: the bytes from 80 for
// one, from C0 for two, from E0 for three. Each shift brings a lower bit of each byte under its
// bit 7, within the byte.
template <int count>
std::uint64_t markBytesWithTopBits(std::uint64_t word) {
    std::uint64_t marks = topBitOfEachByte;
    for (int shift = 0; shift < count; ++shift) marks &= word << shift;
    return marks;
}

// One bit for each byte of 64 that `marks` marks, in the bytes' order.
template <typename Marks>
std::uint64_t markBlock(const char* block, Marks marks) {
    std::uint64_t bits = 0;
    for (int word = 0; word < 8; ++word) {
        bits |= gatherTopBits(marks(loadWord(block + 8 * word))) << (8 * word);
    }
    return bits;
}

// The first byte that `matches`, found eight bytes at a time by `marks`, which marks the top bit
// of each matching byte of a word, exactly; the tail shorter than a word is searched bytewise.
template <typename Marks, typename Matches>
const char* findFirst(const char* from, const char* end, Marks marks, Matches matches) {
    for (; end - from >= 8; from += 8) {
        const std::uint64_t marked = marks(loadWord(from));
        if (marked != 0) return from + std::countr_zero(marked) / 8;
    }
    while (from != end && !matches(static_cast<unsigned char>(*from))) ++from;
    return from;
}

}  // namespace byteScanDetail

inline const char* findByte(const char* from, const char* end, unsigned char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

inline const char* findEitherByte(const char* from, const char* end, unsigned char first,
                                  unsigned char second) {
    using namespace byteScanDetail;
    return findFirst(
        from, end,
        [=](std::uint64_t word) {
            return markEqualBytes(word, first) | markEqualBytes(word, second);
        },
        [=](unsigned char byte) { return byte == first || byte == second; });
}

// The first byte whose `count` top bits are all set, as markBytesWithTopBits marks them.
template <int count>
const char* findByteWithTopBits(const char* from, const char* end) {
    using namespace byteScanDetail;
    constexpr unsigned lowest = 0xFFu & (0xFFu << (8 - count));
    return findFirst(from, end, markBytesWithTopBits<count>,
                     [](unsigned char byte) { return byte >= lowest; });
}

inline const char* findNonAscii(const char* from, const char* end) {
    return findByteWithTopBits<1>(from, end);
}

// Calls `visit(at)` for every byte of [from, end) that `marks` marks exactly in a word, from left
// to right. Each 64 bytes become a mask of bits, walked without a branch for each byte found: in
// text dense in letters the gaps between them are too short and too varied for a search to pay.
// After 64 bytes without any, `find`, the search for the next such byte, skips the rest of the gap.
template <typename Marks, typename Find, typename Visit>
void forEachMarked(const char* from, const char* end, Marks marks, Find find, Visit visit) {
    using namespace byteScanDetail;
    constexpr std::ptrdiff_t blockSize = 64;
    while (end - from >= blockSize) {
        std::uint64_t bits = markBlock(from, marks);
        if (bits == 0) {
            from = find(from + blockSize, end);
            continue;
        }
        for (; bits != 0; bits &= bits - 1) visit(from + std::countr_zero(bits));
        from += blockSize;
    }
    if (from == end) return;
    // The tail, marked in a copy padded with bytes that are never marked.
    std::array<char, blockSize> tail{};
    const auto tailSize = static_cast<std::size_t>(end - from);
    std::memcpy(tail.data(), from, tailSize);
    const std::uint64_t inTail = (std::uint64_t{1} << tailSize) - 1;
    for (std::uint64_t bits = markBlock(tail.data(), marks) & inTail; bits != 0; bits &= bits - 1) {
        visit(from + std::countr_zero(bits));
    }
}

}  // namespace quenvar
