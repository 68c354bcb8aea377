#include "conversion/encodingDetector.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "conversion/asciiCase.h"
#include "conversion/charsetLabels.h"
#include "conversion/markup.h"
#include "conversion/utf8.h"

namespace quenvar {
namespace {

// UTF-16 and UTF-32 marks, little and big endian; UTF-32LE begins with the UTF-16LE mark.
constexpr std::array<std::string_view, 3> wideMarks = {
    std::string_view("\xFF\xFE", 2),
    std::string_view("\xFE\xFF", 2),
    std::string_view("\0\0\xFE\xFF", 4),
};

// A NUL byte among a file's first bytes makes it binary: no page holds one.
constexpr std::uint64_t binaryWindow = 8000;

// Fewer NUL bytes than this make no pattern.
constexpr std::size_t fewestWideNuls = 2;

// Whether a page's head looks like UTF-16 or UTF-32 without a byte order mark: the ASCII of its
// markup gives it NUL bytes at most of its even offsets or at most of its odd ones, not at both.
// Neither a stray NUL byte nor a run of them (a binary part) makes that pattern.
bool looksWide(std::string_view head) {
    std::array<std::size_t, 2> nuls{};
    for (std::size_t at = 0; at < head.size(); ++at) {
        if (head[at] == '\0') ++nuls[at % 2];
    }
    const std::array<std::size_t, 2> bytes = {(head.size() + 1) / 2, head.size() / 2};
    const auto mostlyNul = [&](std::size_t side) { return nuls[side] * 2 > bytes[side]; };
    return std::max(nuls[0], nuls[1]) >= fewestWideNuls && mostlyNul(0) != mostlyNul(1);
}

std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), word.begin(),
                    word.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// The value given to `name=` inside a tag, quoted or not; empty when the tag gives none.
std::string_view valueAfter(std::string_view tag, std::string_view name) {
    for (std::size_t at = findNoCase(tag, name, 0); at != std::string_view::npos;
         at = findNoCase(tag, name, at + 1)) {
        std::size_t cursor = skipSpaces(tag, at + name.size());
        if (cursor >= tag.size() || tag[cursor] != '=') continue;
        cursor = skipSpaces(tag, cursor + 1);
        if (cursor < tag.size() && (tag[cursor] == '"' || tag[cursor] == '\'')) ++cursor;
        const std::size_t valueEnd = tag.find_first_of("\"'; \t\r\n\f/>", cursor);
        return tag.substr(cursor,
                          valueEnd == std::string_view::npos ? valueEnd : valueEnd - cursor);
    }
    return {};
}

// The charset that the head of a page declares in a meta tag or an XML declaration, as the page
// names it; none when it declares nothing.
std::optional<std::string_view> declaredCharset(std::string_view head) {
    for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at)) {
        if (head.substr(at).starts_with("<!--")) {
            const std::size_t commentEnd = head.find("-->", at + 4);
            if (commentEnd == std::string_view::npos) return std::nullopt;
            at = commentEnd + 3;
            continue;
        }
        const std::size_t tagEnd = std::min(head.find('>', at), head.size());
        const std::string_view tag = head.substr(at, tagEnd - at);
        at = tagEnd;
        std::string_view declared;
        if (equalsNoCase(tag.substr(0, 5), "<meta") && tag.size() > 5 && isSpace(tag[5])) {
            declared = valueAfter(tag, "charset");
        } else if (tag.starts_with("<?xml") && tag.size() > 5 && isSpace(tag[5])) {
            declared = valueAfter(tag, "encoding");
        }
        // The first declaration decides.
        if (!declared.empty()) return declared;
    }
    return std::nullopt;
}

// The encoding of the pages that declare a charset so named, if they are converted here.
std::optional<TextEncoding> encodingNamed(std::string_view charset) {
    for (const CharsetLabel& label : charsetLabels) {
        if (equalsNoCase(charset, label.name)) return label.encoding;
    }
    return std::nullopt;
}

// A charset's name as the page gives it, fit to be shown on a terminal: any byte that is not
// printable ASCII becomes a question mark.
std::string shownName(std::string_view charset) {
    std::string shown(charset);
    for (char& c : shown) {
        if (c < ' ' || c > '~') c = '?';
    }
    return shown;
}

}  // namespace

void EncodingDetector::feed(std::string_view piece) {
    if (head_.size() < declarationWindow) {
        head_ += piece.substr(0, declarationWindow - head_.size());
    }
    if (fed_ < binaryWindow && !binary_) {
        binary_ = piece.substr(0, static_cast<std::size_t>(binaryWindow - fed_)).find('\0') !=
                  std::string_view::npos;
    }
    // Once the bytes are known not to be UTF-8, what follows cannot change the choice.
    if (validUtf8_) validate(piece);
    fed_ += piece.size();
}

void EncodingDetector::validate(std::string_view piece) {
    std::uint64_t offset = fed_;
    if (!cutOff_.empty()) {
        // A character cut off by the last piece: the next bytes complete it, or show it is none.
        const std::size_t carried = cutOff_.size();
        const std::string joined =
            cutOff_ + std::string(piece.substr(0, longestUtf8Character - carried));
        const Utf8Scan scan = scanUtf8(joined);
        cutOff_.clear();
        if (scan.validLength < carried) {
            if (scan.cutOff) {
                cutOff_ = joined.substr(scan.validLength);
                return;
            }
            validUtf8_ = false;
            firstBadByte_ = fed_ - carried + scan.validLength;
            return;
        }
        piece.remove_prefix(scan.validLength - carried);
        offset += scan.validLength - carried;
    }
    const Utf8Scan scan = scanUtf8(piece);
    nonAscii_ = nonAscii_ || scan.nonAscii;
    if (scan.validLength == piece.size()) return;
    if (scan.cutOff) {
        cutOff_ = piece.substr(scan.validLength);
        return;
    }
    validUtf8_ = false;
    firstBadByte_ = offset + scan.validLength;
}

Result<TextEncoding> EncodingDetector::verdict(bool pageEnds) const {
    // A character still cut off when the page ends is not one.
    const bool utf8 = validUtf8_ && (cutOff_.empty() || !pageEnds);
    const std::uint64_t firstBadByte = validUtf8_ ? fed_ - cutOff_.size() : firstBadByte_;
    const std::string_view head(head_);
    // The mark decides, whatever the page declares, as in a browser.
    if (head.starts_with(utf8ByteOrderMark)) {
        if (binary_) return Failure{FailureReason::binaryData};
        if (!utf8) return Failure{FailureReason::invalidUtf8, firstBadByte};
        return TextEncoding::utf8;
    }
    // The NUL bytes of UTF-16 and UTF-32 name those encodings before they make a file binary.
    for (const std::string_view mark : wideMarks) {
        if (head.starts_with(mark)) return Failure{FailureReason::wideEncoding};
    }
    if (looksWide(head)) return Failure{FailureReason::wideEncoding};
    if (binary_) return Failure{FailureReason::binaryData};
    std::optional<TextEncoding> declared;
    if (const std::optional<std::string_view> charset = declaredCharset(head)) {
        declared = encodingNamed(*charset);
        // Whatever its bytes: read as Windows-1252, they would have letters of their own replaced.
        if (!declared) return Failure{FailureReason::foreignCharset, 0, shownName(*charset)};
    }
    if (!nonAscii_) {
        // XML's own default, on every platform.
        const TextEncoding undeclared = declaresXml() ? TextEncoding::utf8 : undeclared_;
        return declared.value_or(undeclared);
    }
    return utf8 ? TextEncoding::utf8 : singleByteEncoding();
}

TextEncoding EncodingDetector::singleByteEncoding() const {
    const std::optional<std::string_view> charset = declaredCharset(head_);
    const std::optional<TextEncoding> declared = charset ? encodingNamed(*charset) : std::nullopt;
    return declared == TextEncoding::iso885915 ? TextEncoding::iso885915
                                               : TextEncoding::windows1252;
}

bool EncodingDetector::declaresXml() const { return beginsWithXmlDeclaration(head_); }

Result<TextEncoding> identifyEncoding(std::string_view fileBytes, TextEncoding undeclared) {
    EncodingDetector detector(undeclared);
    detector.feed(fileBytes);
    return detector.encoding();
}

}  // namespace quenvar
