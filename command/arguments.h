#pragma once

#include <string>
#include <vector>

#include "conversion/convertText.h"

namespace quenvar {

// Whether a run rewrites the pages that change, or only lists them (--check).
enum class RunMode { convert, check };

enum class Verbosity { quiet, normal, verbose };

// What the command was asked to do.
struct Arguments {
    Mode mode = toReferences;
    RunMode runMode = RunMode::convert;
    unsigned jobs = 1;
    std::vector<std::string> includes;  // globs that replace the usual page names
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> paths;
};

}  // namespace quenvar
