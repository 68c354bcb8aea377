#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quenvar {

// The attributes of a start tag in SVG or MathML that decide how a browser goes on: font with a
// color, face or size attribute is HTML's, and closes SVG and MathML where it stands; MathML's
// annotation-xml with an encoding of text/html or application/xhtml+xml holds HTML. The scanner
// hands over the bytes of the attributes' names and values as it reads them.
class ForeignTagAttributes {
  public:
    // A start tag of that name begins its attributes: whether they are read.
    bool begin(std::string_view tagName, std::size_t tagNameSize);
    void nameByte(char c);
    void nameEnds();
    void valueBytes(std::string_view bytes);
    void valueEnds();
    // Whether the attributes read make the element HTML's, or a place for HTML.
    bool sayHtml() const { return sayHtml_; }

  private:
    bool font_ = false;  // else annotation-xml
    bool sayHtml_ = false;
    // The attribute being read: its name, as far as the longest that matters, in small letters.
    std::array<char, 8> name_{};
    std::size_t nameSize_ = 0;
    // The value of annotation-xml's first encoding attribute, as far as the longest that matters.
    bool readsValue_ = false;
    bool encodingRead_ = false;
    std::array<char, 21> value_{};
    std::size_t valueSize_ = 0;
};

}  // namespace quenvar
