#pragma once

namespace quenvar {

// While it is installed, a window system that cannot be started ends the program with a line that
// says why, from what Qt reported (no display, or a platform plugin that cannot be loaded),
// instead of Qt's abort.
void installStartupFailureReport();
void removeStartupFailureReport();

}  // namespace quenvar
