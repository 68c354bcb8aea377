#include "referencePageConversion.h"

#include <string_view>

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
};

// The tag whose name starts at `at`: its name, then attributes up to the ">" that is in no quoted
// value.
Tag readTag(const std::string& page, std::size_t at) {
    Tag tag;
    std::size_t i = at;
    while (i < page.size() && !isSpace(page[i]) && page[i] != '/' && page[i] != '>') {
        tag.name += lower(page[i++]);
    }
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
            ++i;
            while (i < page.size() && !isSpace(page[i]) && page[i] != '/' && page[i] != '>' &&
                   page[i] != '=') {
                ++i;
            }
            while (i < page.size() && isSpace(page[i])) ++i;
            if (i == page.size() || page[i] != '=') continue;
            ++i;
            while (i < page.size() && isSpace(page[i])) ++i;
            if (i == page.size()) break;
            if (page[i] == '"' || page[i] == '\'') {
                i = pastOrEnd(page, std::string(1, page[i]), i + 1);
            } else if (page[i] != '>') {
                while (i < page.size() && !isSpace(page[i]) && page[i] != '>') ++i;
            }
        }
    }
    tag.end = page.size();
    return tag;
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

}  // namespace

std::string referencePageConversion(const std::string& page, Mode mode, TextEncoding encoding,
                                    bool xml, CharacterChoice characters) {
    const std::string raw[] = {"script", "style", "xmp", "iframe", "noembed", "noframes"};
    const std::string untagged[] = {"title", "textarea"};
    std::string out, text;
    const auto keep = [&](std::size_t from, std::size_t to) {
        out += referenceConversion(text, mode, encoding, characters);
        text.clear();
        out += page.substr(from, to - from);
    };
    std::size_t i = 0;
    while (i < page.size()) {
        if (page[i] != '<') {
            text += page[i++];
            continue;
        }
        std::size_t end = i + 1;
        const std::string_view rest = std::string_view(page).substr(i);
        if (rest.starts_with("<!-->")) {
            end = i + 5;
        } else if (rest.starts_with("<!--->")) {
            end = i + 6;
        } else if (rest.starts_with("<!--")) {
            end = std::min(pastOrEnd(page, "-->", i + 4), pastOrEnd(page, "--!>", i + 4));
        } else if (rest.size() >= 9 && sameInAnyCase(rest.substr(0, 9), "<!doctype")) {
            end = doctypeEnd(page, i + 9, xml);
        } else if (xml && rest.starts_with("<![CDATA[")) {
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
            end = readTag(page, i + 2).end;
        } else if (rest.starts_with("</") && rest.size() > 2) {
            end = pastOrEnd(page, ">", i + 2);
        } else if (rest.size() > 1 && startsTagName(rest[1], xml)) {
            const Tag tag = readTag(page, i + 1);
            text += page.substr(i, tag.end - i);
            i = tag.end;
            if (xml && tag.selfClosing) continue;
            if (tag.name == "plaintext") {
                keep(i, page.size());
                i = page.size();
            }
            for (const std::string& name : raw) {
                if (tag.name != name) continue;
                const std::size_t close = endTagOf(page, name, i);
                keep(i, close);
                i = close;
            }
            for (const std::string& name : untagged) {
                if (tag.name != name) continue;
                const std::size_t close = endTagOf(page, name, i);
                text += page.substr(i, close - i);
                i = close;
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
