/*
 * Decides, from the attributes of a font or annotation-xml start tag, whether the element is
 * HTML's. The scanner calls begin on each tag, which resets all state. For each attribute it then
 * calls nameByte for every byte of the name and then nameEnds. After that come valueBytes for each
 * piece of the value, and then valueEnds.
 */
#include "conversion/foreignTagAttributes.h"

#include <algorithm>

#include "conversion/asciiCase.h"

namespace quenvar {
namespace {

constexpr std::string_view fontElement = "font";
constexpr std::array<std::string_view, 3> fontPresentation = {"color", "face", "size"};
constexpr std::string_view annotationElement = "annotation-xml";
constexpr std::string_view encodingAttribute = "encoding";
constexpr std::array<std::string_view, 2> htmlEncodings = {"text/html", "application/xhtml+xml"};

}  // namespace

bool ForeignTagAttributes::begin(std::string_view tagName, std::size_t tagNameSize) {
    font_ = tagNameSize == fontElement.size() && tagName == fontElement;
    const bool annotation = tagNameSize == annotationElement.size() && tagName == annotationElement;
    sayHtml_ = false;
    nameSize_ = 0;
    readsValue_ = false;
    encodingRead_ = false;
    return font_ || annotation;
}

void ForeignTagAttributes::nameByte(char c) {
    // Bytes past the buffer are only counted, not stored.
    if (nameSize_ < name_.size()) name_[nameSize_] = lowerAscii(c);
    ++nameSize_;
}

void ForeignTagAttributes::nameEnds() {
    const std::string_view name(name_.data(), std::min(nameSize_, name_.size()));
    nameSize_ = 0;
    // For font, any one presentation attribute is enough, and values are ignored.
    if (font_) {
        if (std::ranges::find(fontPresentation, name) != fontPresentation.end()) sayHtml_ = true;
        return;
    }
    // Of two attributes of the same name, the first counts.
    readsValue_ = name == encodingAttribute && !encodingRead_;
    if (readsValue_) encodingRead_ = true;
    valueSize_ = 0;
}

void ForeignTagAttributes::valueBytes(std::string_view bytes) {
    if (!readsValue_) return;
    // Room left in the buffer: with 18 bytes held, a 4-byte piece copies 3 and valueSize_ becomes
    // 22, which valueEnds then rejects.
    const std::size_t room = value_.size() - std::min(valueSize_, value_.size());
    std::ranges::copy(bytes.substr(0, room), value_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  valueSize_, value_.size())));
    valueSize_ += bytes.size();
}

void ForeignTagAttributes::valueEnds() {
    if (!readsValue_) return;
    readsValue_ = false;
    // A value longer than the buffer matches no encoding, since the 21 bytes hold the longest one.
    if (valueSize_ > value_.size()) return;
    const std::string_view value(value_.data(), valueSize_);
    sayHtml_ = std::ranges::any_of(
        htmlEncodings, [&](std::string_view encoding) { return equalsNoCase(value, encoding); });
}

}  // namespace quenvar
