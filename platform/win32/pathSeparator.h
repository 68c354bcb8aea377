#pragma once

#include <cstddef>

namespace quenvar {

// On Windows the backslash ends the folder part of a path; "/" and ":" count as ordinary
// characters of the name.
inline constexpr char pathSeparator = '\\';

// The longest path that Windows' file calls take without the prefix of long paths (MAX_PATH, less
// its terminating null): a page is opened by its path, so one deeper than that cannot be
// converted.
inline constexpr std::size_t longestPath = 259;

}  // namespace quenvar
