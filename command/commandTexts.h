#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/arguments.h"
#include "command/options.h"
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
    "files and folders and symbolic links left out, and in a git work tree what git\n"
    "ignores (on Windows the command reads no ignore files: --exclude serves there).\n"
    "A page with nothing to convert is left as it is.\n"
    "\n"
    "A GLOB is matched, in capitals or not, against the path below the folder\n"
    "named: * stands for any characters but /, ? for one, [...] for one of those\n"
    "listed, and ** for any folders (on Windows \\ serves as / too); a GLOB without\n"
    "/ is matched against names alone.\n"
    "\n"
    "With - as the only PATH, the command converts the page on its standard input\n"
    "and writes it to its standard output, all of it or, when it fails, nothing;\n"
    "with --check it writes only the page's name, if it would change.\n";

// The end of the help, after the options.
inline constexpr std::string_view exitStatuses =
    "Exit status: 0 when every page was converted or needed nothing; 1 when --check\n"
    "found pages to change; 2 when a page failed (the others are still done), no\n"
    "page was found, or the command line is wrong; 128+N when stopped by signal N\n"
    "(130 for Ctrl+C), once the pages under way are whole.\n";

// The ways to call the command, made from its options.
std::string usage();

// The usage, what the command does, its options and its exit statuses.
std::string help();

std::string version(std::string_view number);

// A command line that cannot be followed: what is wrong, then how it should be.
std::string wrongCommandLine(std::string_view problem);

// What is wrong with a command line, each mistake in its own words.
// A word that starts with "-" and is no option; `nearest` is the option it may have been meant as.
std::string unknownOption(std::string_view word, std::optional<std::string_view> nearest);
std::string takesNoValue(const Option& flag);
std::string valueMissing(const Option& option);
std::string valueWrong(const Option& option, std::string_view value);
std::string givenTwice(const Option& option);
// None of the choices, of which one is required, was given.
std::string choiceMissing(const std::vector<const Option*>& choices);
std::string choicesTogether(const Option& first, const Option& second);
std::string noPaths();
std::string standardInputNotAlone();
std::string stdinNameWithoutStandardInput();

// Why a page failed; for an XML page that named references would make unreadable, a second line
// says what serves.
std::string failureLine(Phase phase, std::string_view path, const Failure& failure);

// The old content of a page put back (--restore); `kept`, where what the page held is kept, if
// anywhere.
std::string restoredLine(std::string_view path, std::string_view kept);
std::string notRestoredLine(std::string_view path, std::string_view reason);

// The paths named held no page at all, but perhaps binary files, which were passed by.
std::string noPagesFound(const std::vector<std::string>& paths, std::size_t binaryFiles);

// Why a run stopped where no signal asked: output that could not be written, or memory that ran
// out for the run itself.
std::string outputLost();
std::string lackOfMemory();
// Asked again to end while a page is being finished or put back where it stands.
std::string stillFinishingInPlace();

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
