#include "conversion/xmlDoctype.h"

#include <algorithm>
#include <string>

namespace quenvar {
namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isXmlSpace(text[at])) ++at;
    return at;
}

// A public identifier as XML compares it: each run of spaces one space, none at either end.
std::string normalized(std::string_view identifier) {
    std::string result;
    bool space = false;
    for (const char c : identifier) {
        if (isXmlSpace(c)) {
            space = true;
            continue;
        }
        if (space && !result.empty()) result += ' ';
        space = false;
        result += c;
    }
    return result;
}

}  // namespace

bool givesHtmlNames(std::string_view doctype) {
    constexpr std::string_view publicKeyword = "PUBLIC";
    std::size_t at = skipSpaces(doctype, 0);
    while (at < doctype.size() && !isXmlSpace(doctype[at])) ++at;  // the root element's name
    at = skipSpaces(doctype, at);
    if (!doctype.substr(at).starts_with(publicKeyword)) return false;
    at = skipSpaces(doctype, at + publicKeyword.size());
    if (at >= doctype.size() || (doctype[at] != '"' && doctype[at] != '\'')) return false;
    const std::size_t end = doctype.find(doctype[at], at + 1);
    if (end == std::string_view::npos) return false;
    const std::string identifier = normalized(doctype.substr(at + 1, end - at - 1));
    return std::ranges::find(publicIdentifiersWithHtmlNames, identifier) !=
           publicIdentifiersWithHtmlNames.end();
}

}  // namespace quenvar
