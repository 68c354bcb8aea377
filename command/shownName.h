#pragma once

#include <string>
#include <string_view>

namespace quenvar {

// A path as a terminal shows it without being steered by it: a control character, one a name may
// hold as any other (a new line, or the escape that starts a terminal's commands), is written as
// a C escape ("\n", "\033"), and a backslash as "\\", so that one name is one line. Other
// characters, accented letters included, stand as they are.
std::string shownOnTerminal(std::string_view path);

}  // namespace quenvar
