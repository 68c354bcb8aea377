#include "platform/pathSeparator.h"

namespace quenvar {

// The backslash ends the folder part of a path; "/" and ":" count as ordinary characters of the
// name.
const char pathSeparator = '\\';

// What Windows' file calls take without the prefix of long paths (MAX_PATH, less its terminating
// null).
const std::size_t longestPath = 259;

}  // namespace quenvar
