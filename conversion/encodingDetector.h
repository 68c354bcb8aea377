#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/textEncoding.h"

namespace quenvar {

// Chooses the encoding of a page from all its bytes, fed in pieces of any size:
// - a UTF-8 byte order mark: UTF-8, provided every byte after it is;
// - a UTF-16 or UTF-32 byte order mark, or the NUL bytes of either at every other offset of the
//   head: refused, the page is never rewritten;
// - valid UTF-8 with at least one non-ASCII character: UTF-8;
// - pure ASCII: what the head of the page declares (UTF-8, or one byte per character for any
//   other charset), else `undeclared`, the platform's own text encoding;
// - any other bytes: Windows-1252, one byte per character.
// A UTF-8 byte order mark needs no handling beyond this: no letter or reference matches its bytes
// (letterMatching.h checks it).
class EncodingDetector {
  public:
    explicit EncodingDetector(TextEncoding undeclared) : undeclared_(undeclared) {}

    void feed(std::string_view piece);
    // How many bytes were fed so far.
    std::uint64_t fedSize() const { return fed_; }
    // The encoding of every byte fed so far, or why such a page must not be rewritten.
    Result<TextEncoding> encoding() const { return verdict(true); }
    // The same, for a page that goes on after these bytes: a character cut off at their end may
    // still be completed.
    Result<TextEncoding> encodingSoFar() const { return verdict(false); }

  private:
    void validate(std::string_view piece);
    Result<TextEncoding> verdict(bool pageEnds) const;

    TextEncoding undeclared_;
    std::string head_;  // the first bytes, where marks and declarations stand
    std::uint64_t fed_ = 0;
    bool nonAscii_ = false;
    bool validUtf8_ = true;
    std::uint64_t firstBadByte_ = 0;
    // The start of a UTF-8 character cut off by the end of the last piece.
    std::string cutOff_;
};

// The encoding of a whole page, as EncodingDetector chooses it.
Result<TextEncoding> identifyEncoding(std::string_view fileBytes, TextEncoding undeclared);

}  // namespace quenvar
