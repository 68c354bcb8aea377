#pragma once

#include <cstddef>
#include <string_view>

#include "command/stopRequest.h"
#include "platform/commandInput.h"
#include "platform/console.h"
#include "platform/fileAccess.h"
#include "platform/fileTree.h"
#include "platform/ignoreRules.h"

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
    CommandInput& input;
    const IgnoreRules& ignores;
};

}  // namespace quenvar
