#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/arguments.h"
#include "conversion/fileJob.h"

// Every word the command writes for a person, in one place; the options' words are in their
// table, options.h, and the reasons for a failure come from reasonText.
namespace quenvar::commandTexts {

inline constexpr std::string_view programName = "quenvar-convert";

// What the command does, after the usage and before the options.
inline constexpr std::string_view description =
    "Writes the accented letters \xC3\xA9 \xC3\xA8 \xC3\xAA \xC3\xAB \xC3\xA0 \xC3\xA2 \xC3\xA4 "
    "\xC3\xAE \xC3\xAF \xC3\xB9 \xC3\xBC \xC3\xBB \xC3\xB4 \xC3\xB6 of HTML pages as named\n"
    "references (&eacute; ...), or the references as letters, in each page's own\n"
    "encoding; --characters takes in every letter and sign of French, or every\n"
    "character outside ASCII. A PATH that names a file converts it, whatever its\n"
    "name. A PATH that names a folder converts the pages in it and in the folders\n"
    "below it: the files whose names end in .htm, .html, .xhtml or .shtml, hidden\n"
    "files and folders and symbolic links left out. A page with nothing to convert\n"
    "is left as it is.\n";

// The end of the help, after the options.
inline constexpr std::string_view exitStatuses =
    "Exit status: 0 when every page was converted or needed nothing; 1 when --check\n"
    "found pages to change; 2 when a page failed (the others are still done) or the\n"
    "command line is wrong; 128+N when stopped by signal N (130 for Ctrl+C), once the\n"
    "pages under way are whole.\n";

// The ways to call the command, made from its options.
std::string usage();

// The usage, what the command does, its options and its exit statuses.
std::string help();

std::string version(std::string_view number);

// Why a word given to an option that takes one of `words` is wrong.
std::string notOneOf(std::string_view given, const std::vector<std::string_view>& words);

// A command line that cannot be followed: what is wrong, then how it should be.
std::string wrongCommandLine(std::string_view problem);

std::string failureLine(Phase phase, std::string_view path, std::string_view reason);

std::string outputLost();

struct Counts {
    std::size_t changed = 0;
    std::size_t unchanged = 0;
    std::size_t failed = 0;
    std::size_t binary = 0;  // files met in folders, and passed by
};

// The last line of a run: how many pages changed (or would), how many did not, how many failed,
// and how many binary files were passed by, where there were any.
std::string summary(const Counts& counts, RunMode runMode, bool stopped, double seconds);

// The progress bar: how many of the pages found are done, on one line of a terminal.
std::string progress(std::size_t done, std::size_t total);

}  // namespace quenvar::commandTexts
