#pragma once

#include <string>
#include <string_view>

// From the platform folder the build chose: the character that ends the folder part of a path.
#include "pathSeparator.h"

namespace quenvar {

// The base name of a path: everything after its last separator, the whole path when it has none.
std::string parseName(std::string_view name, char separator = pathSeparator);

}  // namespace quenvar
