#pragma once

#include <string>
#include <string_view>

namespace quenvar {

// The character that ends the folder part of a path on this platform; elsewhere in a file name
// it is an ordinary character (a backslash on Linux, a slash on Windows).
#ifdef _WIN32
inline constexpr char pathSeparator = '\\';
#else
inline constexpr char pathSeparator = '/';
#endif

// The base name of a path: everything after its last separator, the whole path when it has none.
std::string parseName(std::string_view name, char separator = pathSeparator);

}  // namespace quenvar
