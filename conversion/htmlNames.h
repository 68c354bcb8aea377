#pragma once

#include <array>

#include "conversion/namedCharacter.h"

// The named character references of HTML 4.01, which the XHTML 1.0 DTDs define too: one
// row per character, in the order of the code points.
// Written by conversion/writeCharacterTables.py; run it again rather than edit this file.
namespace quenvar {

inline constexpr std::array<NamedCharacter, 252> htmlNames = {{
    {U'\u0022', "quot"},      // " QUOTATION MARK
    {U'\u0026', "amp"},       // & AMPERSAND
    {U'\u003C', "lt"},        // < LESS-THAN SIGN
    {U'\u003E', "gt"},        // > GREATER-THAN SIGN
    {U'\u00A0', "nbsp"},      // NO-BREAK SPACE
    {U'\u00A1', "iexcl"},     // ¡ INVERTED EXCLAMATION MARK
    {U'\u00A2', "cent"},      // ¢ CENT SIGN
    {U'\u00A3', "pound"},     // £ POUND SIGN
    {U'\u00A4', "curren"},    // ¤ CURRENCY SIGN
    {U'\u00A5', "yen"},       // ¥ YEN SIGN
    {U'\u00A6', "brvbar"},    // ¦ BROKEN BAR
    {U'\u00A7', "sect"},      // § SECTION SIGN
    {U'\u00A8', "uml"},       // ¨ DIAERESIS
    {U'\u00A9', "copy"},      // © COPYRIGHT SIGN
    {U'\u00AA', "ordf"},      // ª FEMININE ORDINAL INDICATOR
    {U'\u00AB', "laquo"},     // « LEFT-POINTING DOUBLE ANGLE QUOTATION MARK
    {U'\u00AC', "not"},       // ¬ NOT SIGN
    {U'\u00AD', "shy"},       // SOFT HYPHEN
    {U'\u00AE', "reg"},       // ® REGISTERED SIGN
    {U'\u00AF', "macr"},      // ¯ MACRON
    {U'\u00B0', "deg"},       // ° DEGREE SIGN
    {U'\u00B1', "plusmn"},    // ± PLUS-MINUS SIGN
    {U'\u00B2', "sup2"},      // ² SUPERSCRIPT TWO
    {U'\u00B3', "sup3"},      // ³ SUPERSCRIPT THREE
    {U'\u00B4', "acute"},     // ´ ACUTE ACCENT
    {U'\u00B5', "micro"},     // µ MICRO SIGN
    {U'\u00B6', "para"},      // ¶ PILCROW SIGN
    {U'\u00B7', "middot"},    // · MIDDLE DOT
    {U'\u00B8', "cedil"},     // ¸ CEDILLA
    {U'\u00B9', "sup1"},      // ¹ SUPERSCRIPT ONE
    {U'\u00BA', "ordm"},      // º MASCULINE ORDINAL INDICATOR
    {U'\u00BB', "raquo"},     // » RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK
    {U'\u00BC', "frac14"},    // ¼ VULGAR FRACTION ONE QUARTER
    {U'\u00BD', "frac12"},    // ½ VULGAR FRACTION ONE HALF
    {U'\u00BE', "frac34"},    // ¾ VULGAR FRACTION THREE QUARTERS
    {U'\u00BF', "iquest"},    // ¿ INVERTED QUESTION MARK
    {U'\u00C0', "Agrave"},    // À LATIN CAPITAL LETTER A WITH GRAVE
    {U'\u00C1', "Aacute"},    // Á LATIN CAPITAL LETTER A WITH ACUTE
    {U'\u00C2', "Acirc"},     // Â LATIN CAPITAL LETTER A WITH CIRCUMFLEX
    {U'\u00C3', "Atilde"},    // Ã LATIN CAPITAL LETTER A WITH TILDE
    {U'\u00C4', "Auml"},      // Ä LATIN CAPITAL LETTER A WITH DIAERESIS
    {U'\u00C5', "Aring"},     // Å LATIN CAPITAL LETTER A WITH RING ABOVE
    {U'\u00C6', "AElig"},     // Æ LATIN CAPITAL LETTER AE
    {U'\u00C7', "Ccedil"},    // Ç LATIN CAPITAL LETTER C WITH CEDILLA
    {U'\u00C8', "Egrave"},    // È LATIN CAPITAL LETTER E WITH GRAVE
    {U'\u00C9', "Eacute"},    // É LATIN CAPITAL LETTER E WITH ACUTE
    {U'\u00CA', "Ecirc"},     // Ê LATIN CAPITAL LETTER E WITH CIRCUMFLEX
    {U'\u00CB', "Euml"},      // Ë LATIN CAPITAL LETTER E WITH DIAERESIS
    {U'\u00CC', "Igrave"},    // Ì LATIN CAPITAL LETTER I WITH GRAVE
    {U'\u00CD', "Iacute"},    // Í LATIN CAPITAL LETTER I WITH ACUTE
    {U'\u00CE', "Icirc"},     // Î LATIN CAPITAL LETTER I WITH CIRCUMFLEX
    {U'\u00CF', "Iuml"},      // Ï LATIN CAPITAL LETTER I WITH DIAERESIS
    {U'\u00D0', "ETH"},       // Ð LATIN CAPITAL LETTER ETH
    {U'\u00D1', "Ntilde"},    // Ñ LATIN CAPITAL LETTER N WITH TILDE
    {U'\u00D2', "Ograve"},    // Ò LATIN CAPITAL LETTER O WITH GRAVE
    {U'\u00D3', "Oacute"},    // Ó LATIN CAPITAL LETTER O WITH ACUTE
    {U'\u00D4', "Ocirc"},     // Ô LATIN CAPITAL LETTER O WITH CIRCUMFLEX
    {U'\u00D5', "Otilde"},    // Õ LATIN CAPITAL LETTER O WITH TILDE
    {U'\u00D6', "Ouml"},      // Ö LATIN CAPITAL LETTER O WITH DIAERESIS
    {U'\u00D7', "times"},     // × MULTIPLICATION SIGN
    {U'\u00D8', "Oslash"},    // Ø LATIN CAPITAL LETTER O WITH STROKE
    {U'\u00D9', "Ugrave"},    // Ù LATIN CAPITAL LETTER U WITH GRAVE
    {U'\u00DA', "Uacute"},    // Ú LATIN CAPITAL LETTER U WITH ACUTE
    {U'\u00DB', "Ucirc"},     // Û LATIN CAPITAL LETTER U WITH CIRCUMFLEX
    {U'\u00DC', "Uuml"},      // Ü LATIN CAPITAL LETTER U WITH DIAERESIS
    {U'\u00DD', "Yacute"},    // Ý LATIN CAPITAL LETTER Y WITH ACUTE
    {U'\u00DE', "THORN"},     // Þ LATIN CAPITAL LETTER THORN
    {U'\u00DF', "szlig"},     // ß LATIN SMALL LETTER SHARP S
    {U'\u00E0', "agrave"},    // à LATIN SMALL LETTER A WITH GRAVE
    {U'\u00E1', "aacute"},    // á LATIN SMALL LETTER A WITH ACUTE
    {U'\u00E2', "acirc"},     // â LATIN SMALL LETTER A WITH CIRCUMFLEX
    {U'\u00E3', "atilde"},    // ã LATIN SMALL LETTER A WITH TILDE
    {U'\u00E4', "auml"},      // ä LATIN SMALL LETTER A WITH DIAERESIS
    {U'\u00E5', "aring"},     // å LATIN SMALL LETTER A WITH RING ABOVE
    {U'\u00E6', "aelig"},     // æ LATIN SMALL LETTER AE
    {U'\u00E7', "ccedil"},    // ç LATIN SMALL LETTER C WITH CEDILLA
    {U'\u00E8', "egrave"},    // è LATIN SMALL LETTER E WITH GRAVE
    {U'\u00E9', "eacute"},    // é LATIN SMALL LETTER E WITH ACUTE
    {U'\u00EA', "ecirc"},     // ê LATIN SMALL LETTER E WITH CIRCUMFLEX
    {U'\u00EB', "euml"},      // ë LATIN SMALL LETTER E WITH DIAERESIS
    {U'\u00EC', "igrave"},    // ì LATIN SMALL LETTER I WITH GRAVE
    {U'\u00ED', "iacute"},    // í LATIN SMALL LETTER I WITH ACUTE
    {U'\u00EE', "icirc"},     // î LATIN SMALL LETTER I WITH CIRCUMFLEX
    {U'\u00EF', "iuml"},      // ï LATIN SMALL LETTER I WITH DIAERESIS
    {U'\u00F0', "eth"},       // ð LATIN SMALL LETTER ETH
    {U'\u00F1', "ntilde"},    // ñ LATIN SMALL LETTER N WITH TILDE
    {U'\u00F2', "ograve"},    // ò LATIN SMALL LETTER O WITH GRAVE
    {U'\u00F3', "oacute"},    // ó LATIN SMALL LETTER O WITH ACUTE
    {U'\u00F4', "ocirc"},     // ô LATIN SMALL LETTER O WITH CIRCUMFLEX
    {U'\u00F5', "otilde"},    // õ LATIN SMALL LETTER O WITH TILDE
    {U'\u00F6', "ouml"},      // ö LATIN SMALL LETTER O WITH DIAERESIS
    {U'\u00F7', "divide"},    // ÷ DIVISION SIGN
    {U'\u00F8', "oslash"},    // ø LATIN SMALL LETTER O WITH STROKE
    {U'\u00F9', "ugrave"},    // ù LATIN SMALL LETTER U WITH GRAVE
    {U'\u00FA', "uacute"},    // ú LATIN SMALL LETTER U WITH ACUTE
    {U'\u00FB', "ucirc"},     // û LATIN SMALL LETTER U WITH CIRCUMFLEX
    {U'\u00FC', "uuml"},      // ü LATIN SMALL LETTER U WITH DIAERESIS
    {U'\u00FD', "yacute"},    // ý LATIN SMALL LETTER Y WITH ACUTE
    {U'\u00FE', "thorn"},     // þ LATIN SMALL LETTER THORN
    {U'\u00FF', "yuml"},      // ÿ LATIN SMALL LETTER Y WITH DIAERESIS
    {U'\u0152', "OElig"},     // Œ LATIN CAPITAL LIGATURE OE
    {U'\u0153', "oelig"},     // œ LATIN SMALL LIGATURE OE
    {U'\u0160', "Scaron"},    // Š LATIN CAPITAL LETTER S WITH CARON
    {U'\u0161', "scaron"},    // š LATIN SMALL LETTER S WITH CARON
    {U'\u0178', "Yuml"},      // Ÿ LATIN CAPITAL LETTER Y WITH DIAERESIS
    {U'\u0192', "fnof"},      // ƒ LATIN SMALL LETTER F WITH HOOK
    {U'\u02C6', "circ"},      // ˆ MODIFIER LETTER CIRCUMFLEX ACCENT
    {U'\u02DC', "tilde"},     // ˜ SMALL TILDE
    {U'\u0391', "Alpha"},     // Α GREEK CAPITAL LETTER ALPHA
    {U'\u0392', "Beta"},      // Β GREEK CAPITAL LETTER BETA
    {U'\u0393', "Gamma"},     // Γ GREEK CAPITAL LETTER GAMMA
    {U'\u0394', "Delta"},     // Δ GREEK CAPITAL LETTER DELTA
    {U'\u0395', "Epsilon"},   // Ε GREEK CAPITAL LETTER EPSILON
    {U'\u0396', "Zeta"},      // Ζ GREEK CAPITAL LETTER ZETA
    {U'\u0397', "Eta"},       // Η GREEK CAPITAL LETTER ETA
    {U'\u0398', "Theta"},     // Θ GREEK CAPITAL LETTER THETA
    {U'\u0399', "Iota"},      // Ι GREEK CAPITAL LETTER IOTA
    {U'\u039A', "Kappa"},     // Κ GREEK CAPITAL LETTER KAPPA
    {U'\u039B', "Lambda"},    // Λ GREEK CAPITAL LETTER LAMDA
    {U'\u039C', "Mu"},        // Μ GREEK CAPITAL LETTER MU
    {U'\u039D', "Nu"},        // Ν GREEK CAPITAL LETTER NU
    {U'\u039E', "Xi"},        // Ξ GREEK CAPITAL LETTER XI
    {U'\u039F', "Omicron"},   // Ο GREEK CAPITAL LETTER OMICRON
    {U'\u03A0', "Pi"},        // Π GREEK CAPITAL LETTER PI
    {U'\u03A1', "Rho"},       // Ρ GREEK CAPITAL LETTER RHO
    {U'\u03A3', "Sigma"},     // Σ GREEK CAPITAL LETTER SIGMA
    {U'\u03A4', "Tau"},       // Τ GREEK CAPITAL LETTER TAU
    {U'\u03A5', "Upsilon"},   // Υ GREEK CAPITAL LETTER UPSILON
    {U'\u03A6', "Phi"},       // Φ GREEK CAPITAL LETTER PHI
    {U'\u03A7', "Chi"},       // Χ GREEK CAPITAL LETTER CHI
    {U'\u03A8', "Psi"},       // Ψ GREEK CAPITAL LETTER PSI
    {U'\u03A9', "Omega"},     // Ω GREEK CAPITAL LETTER OMEGA
    {U'\u03B1', "alpha"},     // α GREEK SMALL LETTER ALPHA
    {U'\u03B2', "beta"},      // β GREEK SMALL LETTER BETA
    {U'\u03B3', "gamma"},     // γ GREEK SMALL LETTER GAMMA
    {U'\u03B4', "delta"},     // δ GREEK SMALL LETTER DELTA
    {U'\u03B5', "epsilon"},   // ε GREEK SMALL LETTER EPSILON
    {U'\u03B6', "zeta"},      // ζ GREEK SMALL LETTER ZETA
    {U'\u03B7', "eta"},       // η GREEK SMALL LETTER ETA
    {U'\u03B8', "theta"},     // θ GREEK SMALL LETTER THETA
    {U'\u03B9', "iota"},      // ι GREEK SMALL LETTER IOTA
    {U'\u03BA', "kappa"},     // κ GREEK SMALL LETTER KAPPA
    {U'\u03BB', "lambda"},    // λ GREEK SMALL LETTER LAMDA
    {U'\u03BC', "mu"},        // μ GREEK SMALL LETTER MU
    {U'\u03BD', "nu"},        // ν GREEK SMALL LETTER NU
    {U'\u03BE', "xi"},        // ξ GREEK SMALL LETTER XI
    {U'\u03BF', "omicron"},   // ο GREEK SMALL LETTER OMICRON
    {U'\u03C0', "pi"},        // π GREEK SMALL LETTER PI
    {U'\u03C1', "rho"},       // ρ GREEK SMALL LETTER RHO
    {U'\u03C2', "sigmaf"},    // ς GREEK SMALL LETTER FINAL SIGMA
    {U'\u03C3', "sigma"},     // σ GREEK SMALL LETTER SIGMA
    {U'\u03C4', "tau"},       // τ GREEK SMALL LETTER TAU
    {U'\u03C5', "upsilon"},   // υ GREEK SMALL LETTER UPSILON
    {U'\u03C6', "phi"},       // φ GREEK SMALL LETTER PHI
    {U'\u03C7', "chi"},       // χ GREEK SMALL LETTER CHI
    {U'\u03C8', "psi"},       // ψ GREEK SMALL LETTER PSI
    {U'\u03C9', "omega"},     // ω GREEK SMALL LETTER OMEGA
    {U'\u03D1', "thetasym"},  // ϑ GREEK THETA SYMBOL
    {U'\u03D2', "upsih"},     // ϒ GREEK UPSILON WITH HOOK SYMBOL
    {U'\u03D6', "piv"},       // ϖ GREEK PI SYMBOL
    {U'\u2002', "ensp"},      // EN SPACE
    {U'\u2003', "emsp"},      // EM SPACE
    {U'\u2009', "thinsp"},    // THIN SPACE
    {U'\u200C', "zwnj"},      // ZERO WIDTH NON-JOINER
    {U'\u200D', "zwj"},       // ZERO WIDTH JOINER
    {U'\u200E', "lrm"},       // LEFT-TO-RIGHT MARK
    {U'\u200F', "rlm"},       // RIGHT-TO-LEFT MARK
    {U'\u2013', "ndash"},     // – EN DASH
    {U'\u2014', "mdash"},     // — EM DASH
    {U'\u2018', "lsquo"},     // ‘ LEFT SINGLE QUOTATION MARK
    {U'\u2019', "rsquo"},     // ’ RIGHT SINGLE QUOTATION MARK
    {U'\u201A', "sbquo"},     // ‚ SINGLE LOW-9 QUOTATION MARK
    {U'\u201C', "ldquo"},     // “ LEFT DOUBLE QUOTATION MARK
    {U'\u201D', "rdquo"},     // ” RIGHT DOUBLE QUOTATION MARK
    {U'\u201E', "bdquo"},     // „ DOUBLE LOW-9 QUOTATION MARK
    {U'\u2020', "dagger"},    // † DAGGER
    {U'\u2021', "Dagger"},    // ‡ DOUBLE DAGGER
    {U'\u2022', "bull"},      // • BULLET
    {U'\u2026', "hellip"},    // … HORIZONTAL ELLIPSIS
    {U'\u2030', "permil"},    // ‰ PER MILLE SIGN
    {U'\u2032', "prime"},     // ′ PRIME
    {U'\u2033', "Prime"},     // ″ DOUBLE PRIME
    {U'\u2039', "lsaquo"},    // ‹ SINGLE LEFT-POINTING ANGLE QUOTATION MARK
    {U'\u203A', "rsaquo"},    // › SINGLE RIGHT-POINTING ANGLE QUOTATION MARK
    {U'\u203E', "oline"},     // ‾ OVERLINE
    {U'\u2044', "frasl"},     // ⁄ FRACTION SLASH
    {U'\u20AC', "euro"},      // € EURO SIGN
    {U'\u2111', "image"},     // ℑ BLACK-LETTER CAPITAL I
    {U'\u2118', "weierp"},    // ℘ SCRIPT CAPITAL P
    {U'\u211C', "real"},      // ℜ BLACK-LETTER CAPITAL R
    {U'\u2122', "trade"},     // ™ TRADE MARK SIGN
    {U'\u2135', "alefsym"},   // ℵ ALEF SYMBOL
    {U'\u2190', "larr"},      // ← LEFTWARDS ARROW
    {U'\u2191', "uarr"},      // ↑ UPWARDS ARROW
    {U'\u2192', "rarr"},      // → RIGHTWARDS ARROW
    {U'\u2193', "darr"},      // ↓ DOWNWARDS ARROW
    {U'\u2194', "harr"},      // ↔ LEFT RIGHT ARROW
    {U'\u21B5', "crarr"},     // ↵ DOWNWARDS ARROW WITH CORNER LEFTWARDS
    {U'\u21D0', "lArr"},      // ⇐ LEFTWARDS DOUBLE ARROW
    {U'\u21D1', "uArr"},      // ⇑ UPWARDS DOUBLE ARROW
    {U'\u21D2', "rArr"},      // ⇒ RIGHTWARDS DOUBLE ARROW
    {U'\u21D3', "dArr"},      // ⇓ DOWNWARDS DOUBLE ARROW
    {U'\u21D4', "hArr"},      // ⇔ LEFT RIGHT DOUBLE ARROW
    {U'\u2200', "forall"},    // ∀ FOR ALL
    {U'\u2202', "part"},      // ∂ PARTIAL DIFFERENTIAL
    {U'\u2203', "exist"},     // ∃ THERE EXISTS
    {U'\u2205', "empty"},     // ∅ EMPTY SET
    {U'\u2207', "nabla"},     // ∇ NABLA
    {U'\u2208', "isin"},      // ∈ ELEMENT OF
    {U'\u2209', "notin"},     // ∉ NOT AN ELEMENT OF
    {U'\u220B', "ni"},        // ∋ CONTAINS AS MEMBER
    {U'\u220F', "prod"},      // ∏ N-ARY PRODUCT
    {U'\u2211', "sum"},       // ∑ N-ARY SUMMATION
    {U'\u2212', "minus"},     // − MINUS SIGN
    {U'\u2217', "lowast"},    // ∗ ASTERISK OPERATOR
    {U'\u221A', "radic"},     // √ SQUARE ROOT
    {U'\u221D', "prop"},      // ∝ PROPORTIONAL TO
    {U'\u221E', "infin"},     // ∞ INFINITY
    {U'\u2220', "ang"},       // ∠ ANGLE
    {U'\u2227', "and"},       // ∧ LOGICAL AND
    {U'\u2228', "or"},        // ∨ LOGICAL OR
    {U'\u2229', "cap"},       // ∩ INTERSECTION
    {U'\u222A', "cup"},       // ∪ UNION
    {U'\u222B', "int"},       // ∫ INTEGRAL
    {U'\u2234', "there4"},    // ∴ THEREFORE
    {U'\u223C', "sim"},       // ∼ TILDE OPERATOR
    {U'\u2245', "cong"},      // ≅ APPROXIMATELY EQUAL TO
    {U'\u2248', "asymp"},     // ≈ ALMOST EQUAL TO
    {U'\u2260', "ne"},        // ≠ NOT EQUAL TO
    {U'\u2261', "equiv"},     // ≡ IDENTICAL TO
    {U'\u2264', "le"},        // ≤ LESS-THAN OR EQUAL TO
    {U'\u2265', "ge"},        // ≥ GREATER-THAN OR EQUAL TO
    {U'\u2282', "sub"},       // ⊂ SUBSET OF
    {U'\u2283', "sup"},       // ⊃ SUPERSET OF
    {U'\u2284', "nsub"},      // ⊄ NOT A SUBSET OF
    {U'\u2286', "sube"},      // ⊆ SUBSET OF OR EQUAL TO
    {U'\u2287', "supe"},      // ⊇ SUPERSET OF OR EQUAL TO
    {U'\u2295', "oplus"},     // ⊕ CIRCLED PLUS
    {U'\u2297', "otimes"},    // ⊗ CIRCLED TIMES
    {U'\u22A5', "perp"},      // ⊥ UP TACK
    {U'\u22C5', "sdot"},      // ⋅ DOT OPERATOR
    {U'\u2308', "lceil"},     // ⌈ LEFT CEILING
    {U'\u2309', "rceil"},     // ⌉ RIGHT CEILING
    {U'\u230A', "lfloor"},    // ⌊ LEFT FLOOR
    {U'\u230B', "rfloor"},    // ⌋ RIGHT FLOOR
    {U'\u2329', "lang"},      // 〈 LEFT-POINTING ANGLE BRACKET
    {U'\u232A', "rang"},      // 〉 RIGHT-POINTING ANGLE BRACKET
    {U'\u25CA', "loz"},       // ◊ LOZENGE
    {U'\u2660', "spades"},    // ♠ BLACK SPADE SUIT
    {U'\u2663', "clubs"},     // ♣ BLACK CLUB SUIT
    {U'\u2665', "hearts"},    // ♥ BLACK HEART SUIT
    {U'\u2666', "diams"},     // ♦ BLACK DIAMOND SUIT
}};

}  // namespace quenvar
