#include "conversion/byteScan.h"

#include <cstdint>
#include <cstring>

namespace quenvar {
namespace {

constexpr std::uint64_t topBitOfEachByte = 0x8080808080808080ULL;

std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Skips eight bytes at a time while `wordMayMatch` rules a whole word out, then steps bytewise.
template <typename WordTest, typename ByteTest>
const char* scan(const char* from, const char* end, WordTest wordMayMatch, ByteTest byteMatches) {
    while (end - from >= 8 && !wordMayMatch(loadWord(from))) from += 8;
    while (from != end && !byteMatches(static_cast<unsigned char>(*from))) ++from;
    return from;
}

}  // namespace

const char* findByte(const char* from, const char* end, unsigned char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

const char* findByteFromE0(const char* from, const char* end) {
    // A byte is E0 or above when its three top bits are set; the shifts bring bits 6 and 5 of
    // each byte under its bit 7.
    return scan(
        from, end,
        [](std::uint64_t word) {
            return (word & (word << 1) & (word << 2) & topBitOfEachByte) != 0;
        },
        [](unsigned char byte) { return byte >= 0xE0; });
}

const char* findNonAscii(const char* from, const char* end) {
    return scan(
        from, end, [](std::uint64_t word) { return (word & topBitOfEachByte) != 0; },
        [](unsigned char byte) { return byte >= 0x80; });
}

}  // namespace quenvar
