#pragma once

#include <string_view>

namespace quenvar {

// The argument portion of a Windows command line, as the program is handed it: the text after
// the program's name and the blanks that follow it, exactly as written, quotes included. The
// name ends at its closing quote when it starts with one, else at the first blank.
std::wstring_view argumentPortion(std::wstring_view commandLine);

}  // namespace quenvar
