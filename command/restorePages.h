#pragma once

#include <string>
#include <vector>

#include "command/commandSystem.h"
#include "command/exitStatus.h"

namespace quenvar {

// Puts back the old content of each page in `paths` whose rewrite where it stands was cut short
// (--restore), and says so, page by page: on standard output what was put back, on standard error
// what could not be. Every page is tried; the run fails where one could not be put back.
ExitStatus restorePages(const std::vector<std::string>& paths, CommandSystem& system);

}  // namespace quenvar
