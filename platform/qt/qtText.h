#pragma once

#include <QString>
#include <string_view>

namespace quenvar {

// The window's texts are UTF-8 views; every Qt binding hands them to Qt through this one reading.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quenvar
