#pragma once

#include <array>
#include <string_view>

namespace quenvar {

// XML itself names five references (&amp; &lt; &gt; &quot; &apos;); an XML page may use the HTML
// names only where its DOCTYPE gives them. Browsers read no DTD from the network: they give the
// HTML names to a page whose DOCTYPE's public identifier is one of these, which the HTML standard
// lists for its XML parser.
inline constexpr std::array<std::string_view, 9> publicIdentifiersWithHtmlNames = {
    "-//W3C//DTD XHTML 1.0 Transitional//EN",
    "-//W3C//DTD XHTML 1.1//EN",
    "-//W3C//DTD XHTML 1.0 Strict//EN",
    "-//W3C//DTD XHTML 1.0 Frameset//EN",
    "-//W3C//DTD XHTML Basic 1.0//EN",
    "-//W3C//DTD XHTML 1.1 plus MathML 2.0//EN",
    "-//W3C//DTD XHTML 1.1 plus MathML 2.0 plus SVG 1.1//EN",
    "-//W3C//DTD MathML 2.0//EN",
    "-//WAPFORUM//DTD XHTML Mobile 1.0//EN",
};

// Whether a DOCTYPE gives the HTML names by its public identifier. `doctype` is what follows
// "<!DOCTYPE": the root element's name, "PUBLIC" and the quoted identifier, and the rest.
bool givesHtmlNames(std::string_view doctype);

}  // namespace quenvar
