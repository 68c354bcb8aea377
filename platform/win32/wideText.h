#pragma once

#include <string>
#include <string_view>

namespace quenvar {

// Windows speaks UTF-16; the logic speaks UTF-8. Text crosses between them here only.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace quenvar
