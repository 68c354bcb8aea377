#include "platform/pathSeparator.h"

#include <climits>

namespace quenvar {

// Only "/" ends the folder part of a path; a backslash is an ordinary character of a file name.
const char pathSeparator = '/';

const std::size_t longestPath = PATH_MAX - 1;

}  // namespace quenvar
