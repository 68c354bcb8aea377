#pragma once

#include <string>
#include <vector>

#include "command/commandSystem.h"
#include "command/exitStatus.h"

namespace quenvar {

// Runs quenvar-convert on its command line, in UTF-8, the program's name first.
ExitStatus runConvertCommand(const std::vector<std::string>& words, CommandSystem& system);

}  // namespace quenvar
