#pragma once

#include <string_view>

// What the window program says when Windows cannot give it a window; the window's own words are
// in windowTexts.h.
namespace quenvar::startupTexts {

inline constexpr std::string_view cannotOpenWindow = "Quenvar cannot open its window.";

}  // namespace quenvar::startupTexts
