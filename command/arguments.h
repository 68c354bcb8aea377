#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion/mode.h"

namespace quenvar {

enum class Verbosity { quiet, normal, verbose };

// What the command was asked to do.
struct Arguments {
    Mode mode = toReferences;
    bool check = false;
    unsigned jobs = 1;
    std::vector<std::string> includes;  // globs that replace the usual page names
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> paths;
};

// A command line read: the arguments to act on, or what to print instead and the status to end
// with (the help or the version on the standard output, a wrong command line on the standard
// error).
struct ParsedCommandLine {
    std::optional<Arguments> arguments;
    std::string output;
    std::string error;
    int status = 0;
};

// Reads the command line, UTF-8, its first word being the program's name; --jobs defaults to
// `cores`.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores,
                                   std::string_view version);

}  // namespace quenvar
