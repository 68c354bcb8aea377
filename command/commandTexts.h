#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "conversion/fileJob.h"

// Every word the command writes for a person, in one place; the reasons for a failure come from
// reasonText.
namespace quenvar::commandTexts {

inline constexpr std::string_view programName = "quenvar-convert";

inline constexpr std::string_view usage =
    "Usage: quenvar-convert --to-references [--check] [--jobs N] [--include GLOB]...\n"
    "                       [--verbose | --quiet] PATH...\n"
    "       quenvar-convert --to-letters    [--check] [--jobs N] [--include GLOB]...\n"
    "                       [--verbose | --quiet] PATH...\n"
    "       quenvar-convert --help | --version\n";

inline constexpr std::string_view helpBody =
    "Writes the accented letters \xC3\xA9 \xC3\xA8 \xC3\xAA \xC3\xAB \xC3\xA0 \xC3\xA2 \xC3\xA4 "
    "\xC3\xAE \xC3\xAF \xC3\xB9 \xC3\xBC \xC3\xBB \xC3\xB4 \xC3\xB6 of HTML pages as named\n"
    "references (&eacute; ...), or the references as letters, in each page's own\n"
    "encoding. A PATH that names a file converts it, whatever its name. A PATH that\n"
    "names a folder converts the pages in it and in the folders below it: the files\n"
    "whose names end in .htm, .html, .xhtml or .shtml, hidden files and folders and\n"
    "symbolic links left out. A page with nothing to convert is left as it is.\n"
    "\n"
    "  --to-references  letters become references (the window's To unicode)\n"
    "  --to-letters     references become letters (the window's To accent)\n"
    "  --check          rewrite nothing: list the pages that would change\n"
    "  --jobs N         convert N pages at a time (default: one per core)\n"
    "  --include GLOB   in folders, take the files whose names match GLOB (* ? [...])\n"
    "                   instead of the usual page names; may be given again\n"
    "  --verbose        list each page converted\n"
    "  --quiet          write no summary at the end\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 when every page was converted or needed nothing; 1 when --check\n"
    "found pages to change; 2 when a page failed (the others are still done) or the\n"
    "command line is wrong; 128+N when stopped by signal N (130 for Ctrl+C), once the\n"
    "pages under way are whole.\n";

inline std::string help() { return std::string(usage) + "\n" + std::string(helpBody); }

inline std::string version(std::string_view number) {
    return std::string(programName) + " " + std::string(number);
}

// A command line that cannot be followed: what is wrong, then how it should be.
inline std::string wrongCommandLine(std::string_view problem) {
    return std::string(programName) + ": " + std::string(problem) + "\n" + std::string(usage) +
           "Try 'quenvar-convert --help' for more.\n";
}

inline std::string failureLine(Phase phase, std::string_view path, std::string_view reason) {
    return std::string(programName) +
           (phase == Phase::reading ? ": error while reading " : ": error while writing ") +
           std::string(path) + ": " + std::string(reason) + "\n";
}

inline constexpr std::string_view outputLost = ": the output cannot be written; stopped.\n";
inline constexpr std::string_view lackOfMemory =
    ": the memory available is not enough to go on; stopped.\n";

struct Counts {
    std::size_t changed = 0;
    std::size_t unchanged = 0;
    std::size_t failed = 0;
};

inline std::string pages(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// The last line of a run: how many pages changed (or would), how many did not, how many failed.
inline std::string summary(const Counts& counts, bool check, bool stopped, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    return std::string(programName) + ": " + (stopped ? "stopped; " : "") + pages(counts.changed) +
           (check ? " to convert, " : " converted, ") + std::to_string(counts.unchanged) +
           " unchanged, " + std::to_string(counts.failed) + " failed, in " + time + "\n";
}

// The progress bar: how many of the pages found are done, on one line of a terminal.
inline std::string progress(std::size_t done, std::size_t total) {
    constexpr std::size_t width = 30;
    const std::size_t filled = total == 0 ? width : std::min(width, done * width / total);
    return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] " +
           std::to_string(done) + " of " + pages(total);
}

}  // namespace quenvar::commandTexts
