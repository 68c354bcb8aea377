#include "window/parseName.h"

namespace quenvar {

std::string parseName(std::string_view name, char separator) {
    const std::size_t last = name.rfind(separator);
    return std::string(last == std::string_view::npos ? name : name.substr(last + 1));
}

}  // namespace quenvar
