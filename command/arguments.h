#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/characterSet.h"
#include "conversion/mode.h"

namespace quenvar {

// Whether a run rewrites the pages that change, or only lists them (--check), or puts back the old
// content of pages whose rewrite where they stand was interrupted (--restore).
enum class RunMode { convert, check, restore };

enum class Verbosity { quiet, normal, verbose };

// Whether a walk leaves out what the ignore files of a work tree ignore (--no-ignore: not).
enum class IgnoreFiles { followed, disregarded };

// The PATH that stands for standard input: the page comes from there and goes to the standard
// output.
inline constexpr std::string_view standardInputPath = "-";

// What the command was asked to do.
struct Arguments {
    Mode mode = toReferences;
    CharacterSet characters = CharacterSet::fourteen;
    bool numeric = false;  // references as numbers
    RunMode runMode = RunMode::convert;
    unsigned jobs = 1;
    std::vector<std::string> includes;  // globs that replace the usual page names
    std::vector<std::string> excludes;  // globs of what a walk leaves out
    IgnoreFiles ignoreFiles = IgnoreFiles::followed;
    std::string stdinName;  // what standard input is called; empty where not given
    Verbosity verbosity = Verbosity::normal;
    bool nulSeparated = false;  // pages listed each followed by a NUL, for scripts (--null)
    std::vector<std::string> paths;

    // Whether the command filters standard input to standard output.
    bool filters() const { return paths.size() == 1 && paths.front() == standardInputPath; }
};

}  // namespace quenvar
