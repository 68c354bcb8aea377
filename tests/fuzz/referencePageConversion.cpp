#include "referencePageConversion.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "referenceConversion.h"

namespace quenvar::testing {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isLetter(char c) { return lower(c) >= 'a' && lower(c) <= 'z'; }

bool startsTagName(char c, bool xml) {
    return isLetter(c) || (xml && (c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80));
}

bool sameInAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Where `what` is next found from `from`, or the end of the page.
std::size_t findOrEnd(const std::string& page, std::string_view what, std::size_t from) {
    const std::size_t found = page.find(what, from);
    return found == std::string::npos ? page.size() : found;
}

// Just past the next `what` from `from`, or the end of the page.
std::size_t pastOrEnd(const std::string& page, std::string_view what, std::size_t from) {
    const std::size_t found = page.find(what, from);
    return found == std::string::npos ? page.size() : found + what.size();
}

struct Tag {
    std::string name;  // in small letters
    bool selfClosing = false;
    std::size_t end = 0;  // just past its ">", or the end of the page
    // Where its name and those of its attributes lie, in which no reference is read.
    std::vector<std::pair<std::size_t, std::size_t>> names;
    // Its attributes' names, in small letters, and values, as they are written.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The tag whose name starts at `at`: its name, then attributes up to the ">" that is in no quoted
// value.
Tag readTag(const std::string& page, std::size_t at) {
    Tag tag;
    std::size_t i = at;
    while (i < page.size() && !isSpace(page[i]) && page[i] != '/' && page[i] != '>') {
        tag.name += lower(page[i++]);
    }
    tag.names.emplace_back(at, i);
    while (i < page.size()) {
        if (isSpace(page[i])) {
            ++i;
        } else if (page[i] == '>') {
            tag.end = i + 1;
            return tag;
        } else if (page[i] == '/') {
            if (i + 1 < page.size() && page[i + 1] == '>') {
                tag.selfClosing = true;
                tag.end = i + 2;
                return tag;
            }
            ++i;
        } else {
            // An attribute's name, whose first character may be "=", then perhaps its value.
            const std::size_t name = i++;
            while (i < page.size() && !isSpace(page[i]) && page[i] != '/' && page[i] != '>' &&
                   page[i] != '=') {
                ++i;
            }
            tag.names.emplace_back(name, i);
            std::string attribute;
            for (std::size_t c = name; c < i; ++c) attribute += lower(page[c]);
            tag.attributes.emplace_back(attribute, "");
            while (i < page.size() && isSpace(page[i])) ++i;
            if (i == page.size() || page[i] != '=') continue;
            ++i;
            while (i < page.size() && isSpace(page[i])) ++i;
            if (i == page.size()) break;
            const std::size_t value = i;
            if (page[i] == '"' || page[i] == '\'') {
                i = pastOrEnd(page, std::string(1, page[i]), i + 1);
                tag.attributes.back().second = page.substr(value + 1, i - value - 2);
            } else if (page[i] != '>') {
                while (i < page.size() && !isSpace(page[i]) && page[i] != '>') ++i;
                tag.attributes.back().second = page.substr(value, i - value);
            }
        }
    }
    tag.end = page.size();
    return tag;
}

// The value of a tag's first attribute of that name, and whether it has one.
std::pair<std::string, bool> attributeOf(const Tag& tag, std::string_view name) {
    for (const auto& [attribute, value] : tag.attributes) {
        if (attribute == name) return {value, true};
    }
    return {"", false};
}

// Where the end tag of `name` begins, from `from`: "</", the name in any case, then a space, "/"
// or ">"; the end of the page where there is none.
std::size_t endTagOf(const std::string& page, const std::string& name, std::size_t from) {
    for (std::size_t at = page.find("</", from); at != std::string::npos;
         at = page.find("</", at + 1)) {
        const std::size_t after = at + 2 + name.size();
        if (after < page.size() && sameInAnyCase(page.substr(at + 2, name.size()), name) &&
            (isSpace(page[after]) || page[after] == '/' || page[after] == '>')) {
            return at;
        }
    }
    return page.size();
}

// Just past the end of a DOCTYPE from `at`: its first ">", in XML one in no quotes and no [ ].
std::size_t doctypeEnd(const std::string& page, std::size_t at, bool xml) {
    if (!xml) return pastOrEnd(page, ">", at);
    char quote = 0;
    bool inSubset = false;
    for (std::size_t i = at; i < page.size(); ++i) {
        const char c = page[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (inSubset) {
            if (c == ']') inSubset = false;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return page.size();
}

// Whether `word` is one of the words, separated by single spaces, of `words`.
bool isWordOf(const std::string& word, std::string_view words) {
    return (" " + std::string(words) + " ").find(" " + word + " ") != std::string::npos;
}

// Where `name` begins at `at`, in any case, followed by a space, "/" or ">".
bool nameEndsAt(const std::string& page, std::size_t at, std::string_view name) {
    const std::size_t after = at + name.size();
    return after < page.size() && sameInAnyCase(page.substr(at, name.size()), name) &&
           (isSpace(page[after]) || page[after] == '/' || page[after] == '>');
}

// The first of `whats` from `from`: which one, and where; the end of the page where none is.
std::pair<std::size_t, std::size_t> firstOf(const std::string& page,
                                            const std::vector<std::string_view>& whats,
                                            std::size_t from) {
    std::pair<std::size_t, std::size_t> first{whats.size(), page.size()};
    for (std::size_t which = 0; which < whats.size(); ++which) {
        const std::size_t at = page.find(whats[which], from);
        if (at < first.second) first = {which, at};
    }
    return first;
}

// Where a script that begins at `from` ends: at its end tag, which counts only outside "<!--" and
// "-->", or within them, before "<script" and after "</script" (each followed by a space, "/"
// or ">").
std::size_t scriptEnd(const std::string& page, std::size_t from) {
    enum { outside, escaped, doublyEscaped } where = outside;
    for (std::size_t at = from;;) {
        if (where == outside) {
            const auto [which, found] = firstOf(page, {"<!--", "</"}, at);
            if (found == page.size()) return found;
            if (which == 1 && nameEndsAt(page, found + 2, "script")) return found;
            if (which == 0) where = escaped;
            // The dashes of "<!--" may also be those of "-->".
            at = found + 2;
        } else {
            const auto [which, found] = firstOf(page, {"-->", "<"}, at);
            if (found == page.size()) return found;
            at = found + 1;
            if (which == 0) {
                where = outside;
                at = found + 3;
            } else if (where == escaped && nameEndsAt(page, found + 1, "script")) {
                where = doublyEscaped;
            } else if (page.compare(found, 2, "</") == 0 && nameEndsAt(page, found + 2, "script")) {
                if (where == escaped) return found;
                where = escaped;
            }
        }
    }
}

// The elements open since an HTML page's SVG or MathML began, each with its namespace.
struct OpenElement {
    std::string space;       // "html", "svg" or "math"
    std::string name;        // in small letters
    bool holdsHtml = false;  // an annotation-xml whose encoding is HTML's
};

bool readsHtml(const OpenElement& element) {
    return element.space == "html" || element.holdsHtml ||
           (element.space == "svg" && isWordOf(element.name, "foreignobject desc title")) ||
           (element.space == "math" && isWordOf(element.name, "mi mo mn ms mtext"));
}

bool isSpecial(const OpenElement& element) {
    if (element.space == "html") {
        return isWordOf(element.name,
                        "address applet area article aside base basefont bgsound blockquote body "
                        "br button caption center col colgroup dd details dir div dl dt embed "
                        "fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 h5 h6 "
                        "head header hgroup hr html iframe img input keygen li link listing main "
                        "marquee menu meta nav noembed noframes noscript object ol p param "
                        "plaintext pre script search section select source style summary table "
                        "tbody td template textarea tfoot th thead title tr track ul wbr xmp");
    }
    return readsHtml(element) || (element.space == "math" && element.name == "annotation-xml");
}

// Closes the elements from `at` on.
void closeFrom(std::vector<OpenElement>& open, std::size_t at) {
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(at), open.end());
}

void closeUpToHtml(std::vector<OpenElement>& open, bool& inDoubt) {
    while (!open.empty() && !readsHtml(open.back())) open.pop_back();
    inDoubt = inDoubt && !open.empty();
}

// HTML's end tag: it closes the innermost HTML element of its name, unless a special one is met
// first.
void htmlEndTag(std::vector<OpenElement>& open, const std::string& name) {
    for (std::size_t at = open.size(); at-- > 0;) {
        if (open[at].space == "html" && open[at].name == name) return closeFrom(open, at);
        if (isSpecial(open[at])) return;
    }
}

// After an end tag of no element open since foreign content began, which may have closed an HTML
// element around it and foreign content with it, raw text begins where HTML would begin it, and
// CDATA sections as in foreign content, until foreign content ends.
void endTagInForeignContent(std::vector<OpenElement>& open, bool& inDoubt,
                            const std::string& name) {
    if (open.empty()) return;
    if (open.back().space == "html") return htmlEndTag(open, name);
    if (name == "br" || name == "p") {
        closeUpToHtml(open, inDoubt);
        return htmlEndTag(open, name);
    }
    for (std::size_t at = open.size(); at-- > 0;) {
        if (open[at].space == "html") return htmlEndTag(open, name);
        if (open[at].name == name) {
            closeFrom(open, at);
            inDoubt = inDoubt && !open.empty();
            return;
        }
    }
    inDoubt = true;
}

// A start tag: whether HTML's rules read it; otherwise it is recorded as foreign content's.
bool htmlReadsStartTag(std::vector<OpenElement>& open, bool& inDoubt, const Tag& tag) {
    if (open.empty()) return true;
    if (inDoubt && isWordOf(tag.name, "script style xmp iframe noembed noframes plaintext")) {
        return true;
    }
    const OpenElement& current = open.back();
    const bool withinText = current.space == "math" && isWordOf(current.name, "mi mo mn ms mtext");
    if (readsHtml(current) && (!withinText || !isWordOf(tag.name, "mglyph malignmark"))) {
        return true;
    }
    if (current.space == "math" && current.name == "annotation-xml" && tag.name == "svg") {
        return true;
    }
    const bool presentation = attributeOf(tag, "color").second || attributeOf(tag, "face").second ||
                              attributeOf(tag, "size").second;
    if (isWordOf(tag.name,
                 "b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 "
                 "head hr i img li listing menu meta nobr ol p pre ruby s small span strong "
                 "strike sub sup table tt u ul var") ||
        (tag.name == "font" && presentation)) {
        closeUpToHtml(open, inDoubt);
        return true;
    }
    std::string encoding = attributeOf(tag, "encoding").first;
    for (char& c : encoding) c = lower(c);
    const bool holdsHtml = current.space == "math" && tag.name == "annotation-xml" &&
                           (encoding == "text/html" || encoding == "application/xhtml+xml");
    if (!tag.selfClosing) open.push_back({current.space, tag.name, holdsHtml});
    return false;
}

// A start tag read by HTML's rules: in a select, SVG and MathML begin in doubt.
void htmlStartTag(std::vector<OpenElement>& open, bool& inDoubt, bool inSelect, const Tag& tag) {
    if (tag.name == "svg" || tag.name == "math") {
        if (tag.selfClosing) return;
        open.push_back({tag.name, tag.name});
        inDoubt = inDoubt || inSelect;
    } else if (!open.empty() &&
               !isWordOf(tag.name,
                         "area base basefont bgsound br col embed frame hr image img "
                         "input keygen link meta param source track wbr")) {
        open.push_back({"html", tag.name});
    }
}

}  // namespace

std::string referencePageConversion(const std::string& page, Mode mode, TextEncoding encoding,
                                    bool xml, CharacterChoice characters) {
    const std::string raw[] = {"style", "xmp", "iframe", "noembed", "noframes"};
    const std::string untagged[] = {"title", "textarea"};
    std::string out, text;
    const auto keep = [&](std::size_t from, std::size_t to) {
        out += referenceConversion(text, mode, encoding, characters);
        text.clear();
        out += page.substr(from, to - from);
    };
    // A tag, with its name and those of its attributes kept: no reference is read there.
    const auto addTag = [&](std::size_t from, const Tag& tag) {
        for (const auto& [nameFrom, nameTo] : tag.names) {
            text += page.substr(from, nameFrom - from);
            keep(nameFrom, nameTo);
            from = nameTo;
        }
        text += page.substr(from, tag.end - from);
    };
    std::vector<OpenElement> open;  // in HTML
    bool inDoubt = false;
    // A select element is open: a title start tag there begins nothing.
    bool inSelect = false;
    // The next end tag is that of raw text, or of text without tags, and closes that alone.
    bool endOfText = false;
    std::size_t i = 0;
    while (i < page.size()) {
        if (page[i] != '<') {
            text += page[i++];
            continue;
        }
        std::size_t end = i + 1;
        const std::string_view rest = std::string_view(page).substr(i);
        const bool cdata = xml || (!open.empty() && open.back().space != "html");
        if (rest.starts_with("<!-->")) {
            end = i + 5;
        } else if (rest.starts_with("<!--->")) {
            end = i + 6;
        } else if (rest.starts_with("<!--")) {
            end = std::min(pastOrEnd(page, "-->", i + 4), pastOrEnd(page, "--!>", i + 4));
        } else if (rest.size() >= 9 && sameInAnyCase(rest.substr(0, 9), "<!doctype")) {
            // No reference is read in a DOCTYPE.
            text += page.substr(i, 9);
            end = doctypeEnd(page, i + 9, xml);
            keep(i + 9, end);
            i = end;
            continue;
        } else if (cdata && rest.starts_with("<![CDATA[")) {
            text += "<![CDATA[";
            const std::size_t close = findOrEnd(page, "]]>", i + 9);
            keep(i + 9, close);
            i = close;
            continue;
        } else if (rest.starts_with("<!") || (!xml && rest.starts_with("<?"))) {
            end = pastOrEnd(page, ">", i + 2);
        } else if (rest.starts_with("<?")) {
            end = pastOrEnd(page, "?>", i + 2);
        } else if (rest.starts_with("</>")) {
            end = i + 3;
        } else if (rest.starts_with("</") && rest.size() > 2 && startsTagName(rest[2], xml)) {
            const Tag tag = readTag(page, i + 2);
            addTag(i, tag);
            i = tag.end;
            if (!xml && !endOfText) {
                endTagInForeignContent(open, inDoubt, tag.name);
                if (tag.name == "select") inSelect = false;
            }
            endOfText = false;
            continue;
        } else if (rest.starts_with("</") && rest.size() > 2) {
            end = pastOrEnd(page, ">", i + 2);
        } else if (rest.size() > 1 && startsTagName(rest[1], xml)) {
            const Tag tag = readTag(page, i + 1);
            addTag(i, tag);
            i = tag.end;
            if (xml ? tag.selfClosing : !htmlReadsStartTag(open, inDoubt, tag)) continue;
            const bool passedBy = !xml && inSelect && tag.name == "title";
            if (!xml && tag.name == "select") {
                inSelect = !inSelect;
            } else if (isWordOf(tag.name, "input keygen textarea")) {
                inSelect = false;
            }
            endOfText = true;
            if (passedBy) {
                endOfText = false;
                htmlStartTag(open, inDoubt, inSelect, tag);
            } else if (tag.name == "plaintext") {
                keep(i, page.size());
                i = page.size();
            } else if (tag.name == "script") {
                const std::size_t close = xml ? endTagOf(page, "script", i) : scriptEnd(page, i);
                keep(i, close);
                i = close;
            } else if (std::ranges::find(raw, tag.name) != std::end(raw)) {
                const std::size_t close = endTagOf(page, tag.name, i);
                keep(i, close);
                i = close;
            } else if (std::ranges::find(untagged, tag.name) != std::end(untagged)) {
                const std::size_t close = endTagOf(page, tag.name, i);
                text += page.substr(i, close - i);
                i = close;
            } else {
                endOfText = false;
                if (!xml) htmlStartTag(open, inDoubt, inSelect, tag);
            }
            continue;
        }
        text += page.substr(i, end - i);
        i = end;
    }
    out += referenceConversion(text, mode, encoding, characters);
    return out;
}

}  // namespace quenvar::testing
