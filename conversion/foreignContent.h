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
// foreignObject, desc and title, MathML's mi, mo, mn, ms and mtext, and its annotation-xml that
// says it holds HTML), and after the HTML elements that close SVG and MathML where they stand (p,
// div, b, table, font with attributes of presentation and the like). The elements open
// are kept from the start of foreign content on, HTML's within it too, so that an end tag closes
// what a browser closes. Names arrive in small letters, as far as the first `nameKept` of them,
// with the length of the whole name.
//
// The HTML elements open around foreign content are not kept: an end tag that closes none of the
// elements kept may close one of them, and foreign content with it, or be a stray that closes
// nothing. From there on, until the element that began foreign content closes, both are taken to
// hold: raw text begins where HTML would begin it, and CDATA sections as in foreign content, so
// that no text is converted that a browser may read as raw text. So too for SVG and MathML that
// begin within a select element, where the rules of some browsers pass them by.
class ForeignContent {
  public:
    // The longest name kept whole, that of MathML's annotation-xml.
    static constexpr std::size_t nameKept = 14;
    // The elements that begin foreign content, in HTML.
    static constexpr std::string_view svgElement = "svg";
    static constexpr std::string_view mathElement = "math";

    struct StartTag {
        std::string_view name;
        std::size_t nameSize;
        bool selfClosing;
        // Its attributes make it HTML's, or a place for HTML (ForeignTagAttributes).
        bool attributesSayHtml;
        // It is that of an element whose contents HTML reads as raw text.
        bool opensRawText;
    };

    // Whether foreign content has begun and not ended.
    bool isOpen() const { return !open_.empty(); }
    // Whether a start tag in foreign content is read by HTML's rules, where raw text may begin,
    // once the elements it closes are closed; otherwise it is foreign content's, recorded here.
    bool htmlTakesStartTag(const StartTag& tag);
    // A start tag that HTML's rules took and that began no raw text: svg and math begin foreign
    // content, and within it HTML's elements are recorded. `inSelect`: it stands in a select
    // element, where some browsers pass svg and math by; foreign content is then in doubt.
    void htmlStartTag(std::string_view name, std::size_t nameSize, bool selfClosing,
                      bool inSelect) {
        if (!open_.empty() || name == svgElement || name == mathElement) {
            opens(name, nameSize, selfClosing, inSelect);
        }
    }
    void endTag(std::string_view name, std::size_t nameSize) {
        if (!open_.empty()) closes(name, nameSize);
    }
    // Whether the element open last is SVG's or MathML's: there "<![CDATA[" begins a CDATA section
    // rather than a comment, and a start tag's attributes may matter.
    bool inForeignElement() const { return !open_.empty() && open_.back().ns != Namespace::html; }

  private:
    enum class Namespace : unsigned char { html, svg, mathMl };
    struct Element {
        std::array<char, nameKept> name;
        std::size_t nameSize;
        Namespace ns;
        bool holdsHtmlByItsEncoding;  // MathML's annotation-xml
        std::string_view keptName() const;
        bool is(Namespace space, std::string_view other, std::size_t otherSize) const;
        // Where a start tag is read by HTML's rules (a MathML text element's but for two names).
        bool holdsHtml() const;
        bool holdsText() const;
        // An element that HTML's rules for an end tag of another name do not look beyond.
        bool isSpecial() const;
    };

    void opens(std::string_view name, std::size_t nameSize, bool selfClosing, bool inSelect);
    void closes(std::string_view name, std::size_t nameSize);
    // HTML's rules for an end tag of an element that is not raw text.
    void htmlEndTag(std::string_view name, std::size_t nameSize);
    // Closes SVG and MathML elements up to where HTML is read again.
    void closeForeignElements();
    void push(std::string_view name, std::size_t nameSize, Namespace ns,
              bool holdsHtmlByItsEncoding = false);

    std::vector<Element> open_;
    // An end tag may have closed foreign content.
    bool inDoubt_ = false;
};

}  // namespace quenvar
