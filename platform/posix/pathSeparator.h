#pragma once

namespace quenvar {

// On POSIX systems only "/" ends the folder part of a path; a backslash is an ordinary character
// of a file name.
inline constexpr char pathSeparator = '/';

}  // namespace quenvar
