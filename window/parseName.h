#pragma once

#include <string>
#include <string_view>

#include "platform/pathSeparator.h"

namespace quenvar {

// The base name of a path: everything after its last separator, the whole path when it has none.
std::string parseName(std::string_view name, char separator = pathSeparator);

}  // namespace quenvar
