#pragma once

#include <array>
#include <string_view>

#include "core/textEncoding.h"

namespace quenvar {

// A charset name that a page may declare, and the encoding that browsers read such a page in.
struct CharsetLabel {
    std::string_view name;  // in small letters; a page's name is compared in any case
    TextEncoding encoding;
};

// The names whose pages are converted here, as browsers take them: the labels that the Encoding
// standard gives UTF-8, Windows-1252 (browsers read pages declared ISO-8859-1 or US-ASCII as
// Windows-1252) and ISO-8859-15. A page that declares any other name is written in a charset whose
// bytes are not converted.
inline constexpr std::array<CharsetLabel, 39> charsetLabels = {{
    {"unicode-1-1-utf-8", TextEncoding::utf8},
    {"unicode11utf8", TextEncoding::utf8},
    {"unicode20utf8", TextEncoding::utf8},
    {"utf-8", TextEncoding::utf8},
    {"utf8", TextEncoding::utf8},
    {"x-unicode20utf8", TextEncoding::utf8},
    // A page whose head declares UTF-16 cannot be UTF-16, since the declaration was read as
    // ASCII: browsers read it as UTF-8.
    {"csunicode", TextEncoding::utf8},
    {"iso-10646-ucs-2", TextEncoding::utf8},
    {"ucs-2", TextEncoding::utf8},
    {"unicode", TextEncoding::utf8},
    {"unicodefeff", TextEncoding::utf8},
    {"unicodefffe", TextEncoding::utf8},
    {"utf-16", TextEncoding::utf8},
    {"utf-16be", TextEncoding::utf8},
    {"utf-16le", TextEncoding::utf8},
    {"ansi_x3.4-1968", TextEncoding::windows1252},
    {"ascii", TextEncoding::windows1252},
    {"cp1252", TextEncoding::windows1252},
    {"cp819", TextEncoding::windows1252},
    {"csisolatin1", TextEncoding::windows1252},
    {"ibm819", TextEncoding::windows1252},
    {"iso-8859-1", TextEncoding::windows1252},
    {"iso-ir-100", TextEncoding::windows1252},
    {"iso8859-1", TextEncoding::windows1252},
    {"iso88591", TextEncoding::windows1252},
    {"iso_8859-1", TextEncoding::windows1252},
    {"iso_8859-1:1987", TextEncoding::windows1252},
    {"l1", TextEncoding::windows1252},
    {"latin1", TextEncoding::windows1252},
    {"us-ascii", TextEncoding::windows1252},
    {"windows-1252", TextEncoding::windows1252},
    {"x-cp1252", TextEncoding::windows1252},
    // Browsers read a page declared so as Windows-1252.
    {"x-user-defined", TextEncoding::windows1252},
    {"csisolatin9", TextEncoding::iso885915},
    {"iso-8859-15", TextEncoding::iso885915},
    {"iso8859-15", TextEncoding::iso885915},
    {"iso885915", TextEncoding::iso885915},
    {"iso_8859-15", TextEncoding::iso885915},
    {"l9", TextEncoding::iso885915},
}};

}  // namespace quenvar
