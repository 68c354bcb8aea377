#pragma once

namespace quenvar {

// On Windows the backslash ends the folder part of a path; "/" and ":" count as ordinary
// characters of the name.
inline constexpr char pathSeparator = '\\';

}  // namespace quenvar
