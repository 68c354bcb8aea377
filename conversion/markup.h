#pragma once

#include <string_view>

namespace quenvar {

// How a page's markup is read: as HTML, or as XML, where CDATA sections hold text to keep, a start
// tag may close its element at once, and references have no names beyond five but those that a
// DOCTYPE gives them.
enum class Markup { html, xml };

// Whether a page's name makes it XML: it ends in .xhtml, .xht or .xml, in any case.
bool hasXmlName(std::string_view path);

// Whether a page's first bytes, after a UTF-8 byte order mark, are an XML declaration, which makes
// it XML whatever its name.
bool beginsWithXmlDeclaration(std::string_view head);

}  // namespace quenvar
