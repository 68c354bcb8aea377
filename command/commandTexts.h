#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
    "encoding. A PATH that names a file converts it, whatever its name. A PATH that\n"
    "names a folder converts the pages in it and in the folders below it: the files\n"
    "whose names end in .htm, .html, .xhtml or .shtml, hidden files and folders and\n"
    "symbolic links left out. A page with nothing to convert is left as it is.\n";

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

// A command line that cannot be followed: what is wrong, then how it should be.
std::string wrongCommandLine(std::string_view problem);

std::string failureLine(Phase phase, std::string_view path, std::string_view reason);

// Why a run stopped where no signal asked: output that could not be written, or memory that ran
// out for the run itself.
std::string outputLost();
std::string lackOfMemory();

struct Counts {
    std::size_t changed = 0;
    std::size_t unchanged = 0;
    std::size_t failed = 0;
};

// The last line of a run: how many pages changed (or would), how many did not, how many failed.
std::string summary(const Counts& counts, RunMode runMode, bool stopped, double seconds);

// The progress bar: how many of the pages found are done, on one line of a terminal.
std::string progress(std::size_t done, std::size_t total);

}  // namespace quenvar::commandTexts
