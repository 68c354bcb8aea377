#pragma once

#include <string>
#include <string_view>

#include "conversion/fileJob.h"

// Every word the window shows a person, in one place; the reasons for a failure come from
// reasonText, and what the program says when its toolkit gives it no window at all is the
// binding's own, in its startupTexts.h.
namespace quenvar::windowTexts {

inline constexpr std::string_view programTitle = "Quenvar";

// An "&" marks the access key: Alt+U and Alt+A.
inline constexpr std::string_view btnUnicodeCaption = "To &unicode";
inline constexpr std::string_view btnAccentCaption = "To &accent";

inline constexpr std::string_view label1Text = "Accents to HTML entities and back";

// What the two pictures are called where they cannot be seen: accessibility clients read the name,
// the description and the key that presses the picture, and each tooltip shows the name with the
// key. (Where the toolkit knows the platform's own key for a command, it names the key itself.)
struct PictureText {
    std::string_view name, description, key;
};
inline constexpr PictureText imgOpenText = {"Open", "Choose the page to convert", "Ctrl+O"};
inline constexpr PictureText imgQuitText = {"Quit", "Close Quenvar", "Ctrl+Q"};
// The one action an accessibility client finds on each picture, which clicks it.
inline constexpr std::string_view pictureAction = "Press";

// The title while a conversion runs, `title` being the one before.
inline std::string parsingTitle(std::string_view title) { return "Parsing " + std::string(title); }

inline std::string conversionDone(const std::string& path) {
    return "Operation on " + path + " complete.";
}

inline constexpr std::string_view failureTitle = "IO Error";
inline std::string conversionFailed(Phase phase, const std::string& path) {
    return (phase == Phase::reading ? "Error while reading " : "Error while writing ") + path;
}

}  // namespace quenvar::windowTexts
