#pragma once

#include "platform/commandInput.h"

namespace quenvar {

// A command's input on Windows, where no shell expands wildcards: the program does, as Windows
// programs do. Its scratch files are made in the user's temporary folder, marked temporary, and
// removed by the system once closed.
class Win32CommandInput final : public CommandInput {
  public:
    // A name that starts with "." matches only where the wildcard's does, as the walk leaves
    // such names out; names match in capitals or not, by their long names alone.
    std::vector<std::string> expand(const std::string& path) const override;
    Result<std::size_t> readStandardInput(std::span<char> buffer) override;
    Result<std::unique_ptr<ScratchFile>> makeScratchFile() override;
};

}  // namespace quenvar
