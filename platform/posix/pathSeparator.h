#pragma once

#include <climits>
#include <cstddef>

namespace quenvar {

// On POSIX systems only "/" ends the folder part of a path; a backslash is an ordinary character
// of a file name.
inline constexpr char pathSeparator = '/';

// The longest path the system looks up in one call: a page is opened by its path, so one deeper
// than that cannot be converted.
inline constexpr std::size_t longestPath = PATH_MAX - 1;

}  // namespace quenvar
