#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/arguments.h"
#include "command/exitStatus.h"

namespace quenvar {

// A command line read: the arguments to act on, or what to print instead and the status to end
// with (the help or the version on the standard output, a wrong command line on the standard
// error).
struct ParsedCommandLine {
    std::optional<Arguments> arguments;
    std::string output;
    std::string error;
    ExitStatus status = ExitStatus::allDone;
};

// Reads the command line, UTF-8, its first word being the program's name; --jobs defaults to
// `cores`.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores,
                                   std::string_view version);

}  // namespace quenvar
