#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace quenvar {

// What an HTML page's SVG and MathML (foreign content) change in how its markup is read, as a
// browser that builds the page from its tags decides it: there script, style and the rest are
// ordinary elements, whose contents are text, and CDATA sections exist, from the svg or math start
// tag to the end tag that closes that element; but where those languages hold HTML again (SVG's
// foreignObject, desc and title, MathML's mi, mo, mn, ms and mtext), and after the HTML elements
// that close SVG and MathML where they stand (p, div, b, table and the like). The elements open
// are kept from the start of foreign content on, HTML's within it too, so that an end tag closes
// what a browser closes. Names arrive in small letters, as far as the first `nameKept` of them,
// with the length of the whole name.
class ForeignContent {
  public:
    // The longest name kept whole, that of MathML's annotation-xml.
    static constexpr std::size_t nameKept = 14;

    // Whether a start tag is read by HTML's rules, where raw text may begin, once the elements it
    // closes are closed; otherwise it is foreign content's, recorded here.
    bool htmlTakesStartTag(std::string_view name, std::size_t nameSize, bool selfClosing) {
        return open_.empty() || htmlTakes(name, nameSize, selfClosing);
    }
    // A start tag that HTML's rules took and that began no raw text: svg and math begin foreign
    // content, and within it HTML's elements are recorded.
    void htmlStartTag(std::string_view name, std::size_t nameSize, bool selfClosing) {
        if (!open_.empty() || name == "svg" || name == "math") opens(name, nameSize, selfClosing);
    }
    void endTag(std::string_view name, std::size_t nameSize) {
        if (!open_.empty()) closes(name, nameSize);
    }
    // Whether "<![CDATA[" begins a CDATA section here rather than a comment.
    bool holdsCdataSections() const { return !open_.empty() && open_.back().ns != Namespace::html; }

  private:
    enum class Namespace : unsigned char { html, svg, mathMl };
    struct Element {
        std::array<char, nameKept> name;
        std::size_t nameSize;
        Namespace ns;
        std::string_view keptName() const;
        bool is(Namespace space, std::string_view other, std::size_t otherSize) const;
        // Where a start tag is read by HTML's rules (a MathML text element's but for two names).
        bool holdsHtml() const;
        bool holdsText() const;
        // An element that HTML's rules for an end tag of another name do not look beyond.
        bool isSpecial() const;
    };

    bool htmlTakes(std::string_view name, std::size_t nameSize, bool selfClosing);
    void opens(std::string_view name, std::size_t nameSize, bool selfClosing);
    void closes(std::string_view name, std::size_t nameSize);
    // HTML's rules for an end tag of an element that is not raw text.
    void htmlEndTag(std::string_view name, std::size_t nameSize);
    // Closes SVG and MathML elements up to where HTML is read again.
    void closeForeignElements();
    void push(std::string_view name, std::size_t nameSize, Namespace ns);

    std::vector<Element> open_;
};

}  // namespace quenvar
