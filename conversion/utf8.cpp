#include "conversion/utf8.h"

#include <array>
#include <cstdint>

#include "conversion/byteScan.h"

namespace quenvar {
namespace {

// The UTF-8 check takes this many words of eight bytes at a time.
constexpr std::size_t blockWords = 8;
constexpr std::ptrdiff_t blockSize = 8 * blockWords;

// Checks a block of bytes at a time from `at`, as long as each block holds ASCII and well-formed
// characters of two or three bytes without special cases (no lead E0, ED, C0 or C1): the bulk of
// any page. A block of ASCII takes one test; any other is checked a word at a time, with no branch
// until the block's end. Returns the start of the first block that holds anything else, or of the
// tail shorter than a block, stepped back to the start of a character that the block before cut.
const char* skipCommonBlocks(const char* at, const char* end) {
    using namespace byteScanDetail;
    constexpr auto eachByte = [](std::uint8_t byte) { return lowBitOfEachByte * byte; };
    std::uint64_t carried = 0;  // the top bits of the bytes of the next word that continue this one
    for (; end - at >= blockSize; at += blockSize) {
        std::array<std::uint64_t, blockWords> words{};
        std::uint64_t high = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = loadWord(at + 8 * i);
            high |= words[i];
        }
        if (((high & topBitOfEachByte) | carried) == 0) continue;
        std::uint64_t wrong = 0;
        std::uint64_t carry = carried;
        for (const std::uint64_t word : words) {
            // Bytes 11xxxxxx lead a character, 10xxxxxx continue one; a lead with bit 5 set starts
            // three bytes, with bit 4 set as well four.
            const std::uint64_t top = word & topBitOfEachByte;
            const std::uint64_t leads = top & (word << 1);
            const std::uint64_t continuations = top ^ leads;
            const std::uint64_t threeOrMore = leads & (word << 2);
            const std::uint64_t four = threeOrMore & (word << 3);
            const std::uint64_t lowBits =
                ((word & eachByte(0x1E)) + eachByte(0x7F)) & topBitOfEachByte;
            const std::uint64_t overlong = leads & ~threeOrMore & ~lowBits;
            const std::uint64_t special =
                threeOrMore & (markEqualBytes(word, 0xE0) | markEqualBytes(word, 0xED));
            const std::uint64_t expected = (leads << 8) | (threeOrMore << 16) | carry;
            wrong |= four | overlong | special | (continuations ^ expected);
            carry = (leads >> 56) | (threeOrMore >> 48);
        }
        if (wrong != 0) break;
        carried = carry;
    }
    // Back to the lead of a character cut by the last block checked.
    if (carried != 0) {
        while ((static_cast<unsigned char>(*--at) & 0xC0) == 0x80) {
        }
    }
    return at;
}

}  // namespace

Utf8Scan scanUtf8(std::string_view bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // What comes before the first byte outside ASCII is valid as it is.
    const char* const firstNonAscii = findNonAscii(begin, end);
    const bool nonAscii = firstNonAscii != end;
    for (const char* at = firstNonAscii; at != end;) {
        const char* const checked = skipCommonBlocks(at, end);
        // Character by character through the block that held something else, and the tail.
        for (at = checked; at != end && at - checked < blockSize;) {
            const Utf8Character character =
                decodeUtf8(std::string_view(at, static_cast<std::size_t>(end - at)));
            if (character.form != Utf8Character::Form::whole) {
                const bool cutOff = character.form == Utf8Character::Form::cutOff;
                return {static_cast<std::size_t>(at - begin), cutOff, nonAscii};
            }
            at += character.length;
        }
    }
    return {bytes.size(), false, nonAscii};
}

}  // namespace quenvar
