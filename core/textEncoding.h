#pragma once

namespace quenvar {

// How a file's bytes stand for its characters: one byte per character, as in Windows-1252 or in
// ISO-8859-15 (which differs from it at eight bytes), or UTF-8.
enum class TextEncoding { windows1252, utf8, iso885915 };

}  // namespace quenvar
