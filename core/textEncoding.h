#pragma once

namespace quenvar {

// How a file's bytes stand for its characters: one byte per character as in Windows-1252 or
// ISO-8859-15, or UTF-8.
enum class TextEncoding { windows1252, utf8, iso8859_15 };

}  // namespace quenvar
