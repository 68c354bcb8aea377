#include "conversion/foreignContent.h"

#include <algorithm>
#include <iterator>

namespace quenvar {
namespace {

// In foreign content, the start tags of HTML's elements that close SVG and MathML up to where
// HTML is read again, and the end tags that do.
constexpr std::array<std::string_view, 44> startTagsLeavingForeignContent = {
    "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
    "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
    "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
    "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
    "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var",
};
constexpr std::array<std::string_view, 2> endTagsLeavingForeignContent = {"br", "p"};
// That of font too, with attributes of presentation (ForeignTagAttributes).
constexpr std::string_view fontElement = "font";

// Where HTML is read again: SVG's elements that hold HTML, and MathML's that hold text, where
// HTML's rules take every start tag but these two.
constexpr std::array<std::string_view, 3> svgHoldingHtml = {"foreignobject", "desc", "title"};
constexpr std::array<std::string_view, 5> mathMlHoldingText = {"mi", "mo", "mn", "ms", "mtext"};
constexpr std::array<std::string_view, 2> mathMlWithinText = {"mglyph", "malignmark"};
// In MathML's annotation-xml, HTML's rules take the start tag of SVG; its encoding may make it
// hold HTML (ForeignTagAttributes).
constexpr std::string_view mathMlAnnotation = "annotation-xml";

// HTML's elements that hold nothing, and have no end tag to wait for.
constexpr std::array<std::string_view, 19> voidElements = {
    "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",  "image",
    "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr",
};

// HTML's elements beyond which HTML's rules for an end tag do not look for its element.
constexpr std::array<std::string_view, 83> specialHtmlElements = {
    "address",    "applet",   "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",     "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details",  "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",   "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",       "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",   "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee",  "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",       "p",      "param",   "plaintext", "pre",      "script",   "search",
    "section",    "select",   "source", "style",   "summary",   "table",    "tbody",    "td",
    "template",   "textarea", "tfoot",  "th",      "thead",     "title",    "tr",       "track",
    "ul",         "wbr",      "xmp",
};

// Whether a name, kept as far as `ForeignContent::nameKept` and `size` long in all, is `known`.
bool named(std::string_view name, std::size_t size, std::string_view known) {
    return size == known.size() && name == known;
}

bool namedOneOf(std::string_view name, std::size_t size, const auto& known) {
    return std::ranges::any_of(known, [&](std::string_view one) { return named(name, size, one); });
}

}  // namespace

std::string_view ForeignContent::Element::keptName() const {
    return {name.data(), std::min(nameSize, name.size())};
}

bool ForeignContent::Element::is(Namespace space, std::string_view other,
                                 std::size_t otherSize) const {
    return ns == space && otherSize == nameSize && keptName() == other;
}

bool ForeignContent::Element::holdsHtml() const {
    return (ns == Namespace::svg && namedOneOf(keptName(), nameSize, svgHoldingHtml)) ||
           holdsHtmlByItsEncoding;
}

bool ForeignContent::Element::holdsText() const {
    return ns == Namespace::mathMl && namedOneOf(keptName(), nameSize, mathMlHoldingText);
}

bool ForeignContent::Element::isSpecial() const {
    switch (ns) {
        case Namespace::html:
            return namedOneOf(keptName(), nameSize, specialHtmlElements);
        case Namespace::svg:
            return holdsHtml();
        case Namespace::mathMl:
            return holdsText() || named(keptName(), nameSize, mathMlAnnotation);
    }
    return false;
}

bool ForeignContent::htmlTakesStartTag(const StartTag& tag) {
    const Element& current = open_.back();
    if (current.ns == Namespace::html || current.holdsHtml() || (inDoubt_ && tag.opensRawText)) {
        return true;
    }
    if (current.holdsText() && !namedOneOf(tag.name, tag.nameSize, mathMlWithinText)) return true;
    if (current.is(Namespace::mathMl, mathMlAnnotation, mathMlAnnotation.size()) &&
        named(tag.name, tag.nameSize, svgElement)) {
        return true;
    }
    if (namedOneOf(tag.name, tag.nameSize, startTagsLeavingForeignContent) ||
        (tag.attributesSayHtml && named(tag.name, tag.nameSize, fontElement))) {
        closeForeignElements();
        return true;
    }
    // An element that closes itself at once holds nothing.
    if (!tag.selfClosing) {
        push(tag.name, tag.nameSize, current.ns,
             tag.attributesSayHtml && current.ns == Namespace::mathMl &&
                 named(tag.name, tag.nameSize, mathMlAnnotation));
    }
    return false;
}

void ForeignContent::opens(std::string_view name, std::size_t nameSize, bool selfClosing,
                           bool inSelect) {
    const bool svg = named(name, nameSize, svgElement);
    if (svg || named(name, nameSize, mathElement)) {
        if (selfClosing) return;
        push(name, nameSize, svg ? Namespace::svg : Namespace::mathMl);
        inDoubt_ = inDoubt_ || inSelect;
        return;
    }
    // HTML's own elements do not close at once: <div/> is <div>.
    if (!namedOneOf(name, nameSize, voidElements)) push(name, nameSize, Namespace::html);
}

void ForeignContent::closes(std::string_view name, std::size_t nameSize) {
    if (open_.back().ns == Namespace::html) {
        htmlEndTag(name, nameSize);
        return;
    }
    if (namedOneOf(name, nameSize, endTagsLeavingForeignContent)) {
        closeForeignElements();
        if (!open_.empty()) htmlEndTag(name, nameSize);
        return;
    }
    // The innermost element of that name closes, with all within it; met first, an HTML element
    // hands the end tag to HTML's rules.
    for (auto element = open_.rbegin(); element != open_.rend(); ++element) {
        if (element->ns == Namespace::html) {
            htmlEndTag(name, nameSize);
            return;
        }
        if (element->nameSize == nameSize && element->keptName() == name) {
            open_.erase(std::prev(element.base()), open_.end());
            inDoubt_ = inDoubt_ && !open_.empty();
            return;
        }
    }
    // An end tag of no element kept.
    inDoubt_ = true;
}

void ForeignContent::htmlEndTag(std::string_view name, std::size_t nameSize) {
    for (auto element = open_.rbegin(); element != open_.rend(); ++element) {
        if (element->is(Namespace::html, name, nameSize)) {
            // An HTML element kept lies within an element of foreign content.
            open_.erase(std::prev(element.base()), open_.end());
            return;
        }
        if (element->isSpecial()) return;
    }
}

void ForeignContent::closeForeignElements() {
    while (!open_.empty()) {
        const Element& current = open_.back();
        if (current.ns == Namespace::html || current.holdsHtml() || current.holdsText()) return;
        open_.pop_back();
    }
    inDoubt_ = false;
}

void ForeignContent::push(std::string_view name, std::size_t nameSize, Namespace ns,
                          bool holdsHtmlByItsEncoding) {
    Element element{{}, nameSize, ns, holdsHtmlByItsEncoding};
    std::ranges::copy(name.substr(0, nameKept), element.name.begin());
    open_.push_back(element);
}

}  // namespace quenvar
