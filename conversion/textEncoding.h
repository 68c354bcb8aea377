#pragma once

#include <optional>
#include <string_view>

namespace quenvar {

// How a file's bytes stand for its characters. Every table letter lies below U+0100, so in
// Windows-1252 it is one byte equal to its code point, and in UTF-8 the two bytes C3 xx.
enum class TextEncoding { windows1252, utf8 };

// Chooses the encoding of a file's bytes; no value when the file is in an encoding this program
// must not rewrite (UTF-16, UTF-32, or a UTF-8 mark before bytes that are not UTF-8). A UTF-8
// byte order mark needs no handling of its own: no letter or reference can match its bytes.
std::optional<TextEncoding> identifyEncoding(std::string_view fileBytes);

bool isValidUtf8(std::string_view bytes);

}  // namespace quenvar
