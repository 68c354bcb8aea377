#pragma once

#include <string>
#include <vector>

#include "conversion/characterSet.h"
#include "conversion/mode.h"

namespace quenvar {

// Whether a run rewrites the pages that change, or only lists them (--check).
enum class RunMode { convert, check };

enum class Verbosity { quiet, normal, verbose };

// What the command was asked to do.
struct Arguments {
    Mode mode = toReferences;
    CharacterSet characters = CharacterSet::fourteen;
    bool numeric = false;  // references as numbers
    RunMode runMode = RunMode::convert;
    unsigned jobs = 1;
    std::vector<std::string> includes;  // globs that replace the usual page names
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> paths;
};

}  // namespace quenvar
