#pragma once

#include <string_view>

// What the window program writes on its standard error when Qt cannot give it a window; the
// window's own words are in windowTexts.h.
namespace quenvar::startupTexts {

inline constexpr std::string_view cannotOpenWindowLine = "quenvar: cannot open a window: ";
inline constexpr std::string_view noDisplay =
    "no display could be reached. Start it from a desktop session, or set DISPLAY.";
inline constexpr std::string_view noWindowSystemPlugin =
    "Qt's window system plugin could not be loaded: ";

}  // namespace quenvar::startupTexts
