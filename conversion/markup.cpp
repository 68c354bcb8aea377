/*
 * Decides whether a page is read as XML. It looks either at the page's name, whose ending is
 * compared without regard to case, or at an XML declaration at its start, found after any UTF-8
 * byte order mark.
 */
#include "conversion/markup.h"

#include <array>

#include "conversion/asciiCase.h"
#include "conversion/utf8.h"

namespace quenvar {
namespace {

constexpr std::array<std::string_view, 3> xmlNameEndings = {".xhtml", ".xht", ".xml"};

constexpr std::string_view xmlDeclarationStart = "<?xml";

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool hasXmlName(std::string_view path) {
    for (const std::string_view ending : xmlNameEndings) {
        if (endsWithNoCase(path, ending)) return true;
    }
    return false;
}

bool beginsWithXmlDeclaration(std::string_view head) {
    // The mark is stripped once, then "<?xml" must be followed by a space. A head of exactly those
    // five bytes fails the size test, because no byte follows it.
    if (head.starts_with(utf8ByteOrderMark)) head.remove_prefix(utf8ByteOrderMark.size());
    // "<?xml-stylesheet" and other processing instructions are no declaration.
    return head.starts_with(xmlDeclarationStart) && head.size() > xmlDeclarationStart.size() &&
           isXmlSpace(head[xmlDeclarationStart.size()]);
}

}  // namespace quenvar
