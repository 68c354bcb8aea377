#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "core/textEncoding.h"

namespace quenvar {

// Chooses the encoding of a page from all its bytes, fed in pieces of any size:
// - a UTF-8 byte order mark: UTF-8, provided every byte after it is, whatever the page declares;
// - a UTF-16 or UTF-32 byte order mark, or the NUL bytes of either at every other offset of the
//   head: refused, the page is never rewritten;
// - any other NUL byte among the first 8,000: refused, the file is binary;
// - a charset declared in the head (meta tag or XML declaration) other than UTF-8, Windows-1252
//   and ISO-8859-15 under any of the names browsers know them by: refused, whatever the bytes;
// - valid UTF-8 with at least one non-ASCII character: UTF-8;
// - pure ASCII: what the head of the page declares, else UTF-8 for a page that begins with an XML
//   declaration (XML's default), else `undeclared`, the platform's own text encoding;
// - any other bytes: one byte per character, ISO-8859-15 where the page declares it, else
//   Windows-1252.
// A UTF-8 byte order mark needs no handling beyond this: no letter or reference matches its bytes
// (letterMatching.h checks it).
class EncodingDetector {
  public:
    // `undeclared`: the encoding of a pure ASCII page that declares none.
    explicit EncodingDetector(TextEncoding undeclared) : undeclared_(undeclared) {}

    void feed(std::string_view piece);
    // How many bytes were fed so far.
    std::uint64_t fedSize() const { return fed_; }
    // Whether the head, where marks and declarations are looked for, has been fed whole: what it
    // declares is then known, whatever the page's length.
    bool headFed() const { return head_.size() == declarationWindow; }
    // The encoding of every byte fed so far, or why such a page must not be rewritten.
    Result<TextEncoding> encoding() const { return verdict(true); }
    // The same, for a page that goes on after these bytes: a character cut off at their end may
    // still be completed.
    Result<TextEncoding> encodingSoFar() const { return verdict(false); }
    // The encoding of one byte per character that the page has unless it is UTF-8, as its head
    // declares it.
    TextEncoding singleByteEncoding() const;
    // Whether the page begins with an XML declaration, as far as its head shows.
    bool declaresXml() const;

  private:
    // Only the head of a page is searched for a declaration, as browsers do, or for the NUL bytes
    // of UTF-16 and UTF-32 without a byte order mark.
    static constexpr std::size_t declarationWindow = 1024;

    void validate(std::string_view piece);
    Result<TextEncoding> verdict(bool pageEnds) const;

    TextEncoding undeclared_;
    std::string head_;  // the first bytes, where marks and declarations stand
    std::uint64_t fed_ = 0;
    bool binary_ = false;  // a NUL byte among the first bytes
    bool nonAscii_ = false;
    bool validUtf8_ = true;
    std::uint64_t firstBadByte_ = 0;
    // The start of a UTF-8 character cut off by the end of the last piece.
    std::string cutOff_;
};

// The encoding of a whole page, as EncodingDetector chooses it.
Result<TextEncoding> identifyEncoding(std::string_view fileBytes, TextEncoding undeclared);

}  // namespace quenvar
