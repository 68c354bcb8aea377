#include "platform/win32/argumentPortion.h"

#include <algorithm>

namespace quenvar {

std::wstring_view argumentPortion(std::wstring_view commandLine) {
    constexpr std::wstring_view blanks = L" \t";
    std::size_t nameEnd;
    if (commandLine.starts_with(L'"')) {
        nameEnd = commandLine.find(L'"', 1);
        nameEnd = nameEnd == std::wstring_view::npos ? commandLine.size() : nameEnd + 1;
    } else {
        nameEnd = std::min(commandLine.find_first_of(blanks), commandLine.size());
    }
    const std::size_t start = commandLine.find_first_not_of(blanks, nameEnd);
    return start == std::wstring_view::npos ? std::wstring_view() : commandLine.substr(start);
}

}  // namespace quenvar
