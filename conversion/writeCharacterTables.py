#!/usr/bin/env python3
"""Writes the character tables that the command's sets of characters are made from.

Each is a fact of a standard, taken from Python's own copy of it:
- conversion/htmlNames.h: the 252 named character references of HTML 4.01, one row per
  character, in the order of their code points (html.entities.name2codepoint holds exactly
  them);
- conversion/formatCharacters.h: the ranges of the format characters (Unicode's general category
  Cf) in the Unicode version of this Python's unicodedata;
- conversion/windows1252Table.h and conversion/iso8859_15Table.h: the characters of the bytes 80
  to FF in each encoding (codecs cp1252 and iso8859_15), a byte that Windows-1252 leaves
  undefined standing for the control character of its own number, as browsers read it;
- tests/fuzz/referenceCharacters.h: the names and the format characters again, as plain text,
  for the fuzz test's reference conversion, which must not lean on the tables it checks.

Uses nothing beyond Python's standard library; the build uses the files committed beside this
script. Run it again, from anywhere, to write them anew.
"""

import codecs
import html.entities
import os
import unicodedata

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WRITTEN_BY = "conversion/writeCharacterTables.py"


def write(path, text):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def header(why, includes, body):
    system = ["#include <%s>" % name for name in includes if not name.startswith('"')]
    own = ["#include %s" % name for name in includes if name.startswith('"')]
    lines = ["#pragma once", ""] + system + [""] + (own + [""] if own else [])
    lines += ["// " + why.replace("\n", "\n// "),
              "// Written by %s; run it again rather than edit this file." % WRITTEN_BY,
              "namespace quenvar {", "", ""]
    return "\n".join(lines) + body + "\n}  // namespace quenvar\n"


def commented(rows):
    """Rows of a table, each with its comment, the comments aligned as clang-format aligns them."""
    width = max(len(row) for row, _ in rows)
    return "".join("    %s  // %s\n" % (row.ljust(width), comment) for row, comment in rows)


def shown(point):
    """A character as a comment shows it: itself where it is visible, and its Unicode name."""
    character = chr(point)
    visible = unicodedata.category(character)[0] not in "CZ"
    return (character + " " if visible else "") + unicodedata.name(character)


def html_names():
    names = sorted(html.entities.name2codepoint.items(), key=lambda item: item[1])
    assert len(names) == 252 and len({point for _, point in names}) == 252
    rows = commented([('{U\'\\u%04X\', "%s"},' % (point, name), shown(point))
                      for name, point in names])
    body = ("inline constexpr std::array<NamedCharacter, %d> htmlNames = {{\n%s}};\n"
            % (len(names), rows))
    write("conversion/htmlNames.h", header(
        "The named character references of HTML 4.01, which the XHTML 1.0 DTDs define too: one\n"
        "row per character, in the order of the code points.",
        ["array", '"conversion/namedCharacter.h"'], body))
    return names


def format_ranges():
    ranges = []
    for point in range(0x110000):
        if unicodedata.category(chr(point)) != "Cf":
            continue
        if ranges and ranges[-1][1] == point - 1:
            ranges[-1][1] = point
        else:
            ranges.append([point, point])
    rows = commented([("{0x%04X, 0x%04X}," % (first, last), unicodedata.name(chr(first)))
                      for first, last in ranges])
    body = ("struct CodePointRange {\n    char32_t first, last;\n};\n\n"
            "inline constexpr std::array<CodePointRange, %d> formatCharacters = {{\n%s}};\n"
            % (len(ranges), rows))
    write("conversion/formatCharacters.h", header(
        "The format characters of Unicode %s (general category Cf): soft hyphen, zero-width\n"
        "spaces and joiners, direction marks and the like, range by range, in order."
        % unicodedata.unidata_version, ["array"], body))
    return ranges


def upper_half(codec):
    points = []
    for byte in range(0x80, 0x100):
        try:
            points.append(ord(bytes([byte]).decode(codec)))
        except UnicodeDecodeError:
            points.append(byte)
    return points


def byte_table(path, name, codec, title):
    rows = ""
    for row in range(0, 128, 8):
        rows += "    " + " ".join("U'\\u%04X'," % point for point in upper_half(codec)[row:row + 8])
        rows += "  // %02X\n" % (0x80 + row)
    body = "inline constexpr std::array<char32_t, 128> %s = {\n%s};\n" % (name, rows)
    write(path, header(title, ["array"], body))


def reference_copy(names, ranges):
    name_lines = "\n".join("%s %d" % (name, point) for name, point in sorted(names))
    range_lines = "\n".join("%d %d" % (first, last) for first, last in ranges)
    write("tests/fuzz/referenceCharacters.h",
          "#pragma once\n\n"
          "// The HTML 4.01 names (\"name code-point\" a line) and the format characters (\"first\n"
          "// last\" a line), as plain text, for the reference conversion alone.\n"
          "// Written by %s; run it again rather than edit this file.\n"
          "namespace quenvar::testing {\n\n"
          "inline constexpr const char* htmlNameLines = R\"(%s)\";\n\n"
          "inline constexpr const char* formatRangeLines = R\"(%s)\";\n\n"
          "}  // namespace quenvar::testing\n" % (WRITTEN_BY, name_lines, range_lines))


def main():
    names = html_names()
    ranges = format_ranges()
    byte_table("conversion/windows1252Table.h", "windows1252Characters", "cp1252",
               "The characters of the bytes 80 to FF in Windows-1252, as browsers read them: the\n"
               "five bytes it leaves undefined stand for the control characters of their numbers.")
    byte_table("conversion/iso8859_15Table.h", "iso8859_15Characters", "iso8859_15",
               "The characters of the bytes 80 to FF in ISO-8859-15: ISO-8859-1 but at A4, A6, A8,\n"
               "B4, B8, BC, BD and BE.")
    reference_copy(names, ranges)


if __name__ == "__main__":
    main()
