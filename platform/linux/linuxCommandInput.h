#pragma once

#include "platform/commandInput.h"

namespace quenvar {

// A command's input on Linux: the shell has expanded the wildcards of its
// arguments; its scratch files are made in $TMPDIR, or /tmp, without a name where the file system
// allows it (O_TMPFILE), else removed as soon as they are made.
class LinuxCommandInput final : public CommandInput {
  public:
    std::vector<std::string> expand(const std::string& path) const override { return {path}; }
    // Lets the terminating signals through while it waits (see terminatingSignals.h): nothing of
    // the page is written yet, so ending at once loses nothing.
    Result<std::size_t> readStandardInput(std::span<char> buffer) override;
    Result<std::unique_ptr<ScratchFile>> makeScratchFile() override;
};

}  // namespace quenvar
