#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/exitStatus.h"
#include "command/stopRequest.h"
#include "platform/console.h"
#include "platform/fileAccess.h"
#include "platform/fileTree.h"

namespace quenvar {

// What the command uses of its system; each platform's main provides it.
struct CommandSystem {
    FileAccess& files;
    const FileTree& tree;
    Console& console;
    StopRequest& stop;
    unsigned cores;
    std::size_t openFiles;  // how many more files the program may open, beside those it holds
    std::string_view version;
};

// Runs quenvar-convert on its command line, in UTF-8, the program's name first.
ExitStatus runConvertCommand(const std::vector<std::string>& words, CommandSystem& system);

}  // namespace quenvar
