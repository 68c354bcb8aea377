#pragma once

#include "platform/console.h"

namespace quenvar {

// The standard output and error of a POSIX process, written as they are, in UTF-8.
class LinuxConsole final : public Console {
  public:
    bool writeOut(std::string_view text) override;
    bool writeError(std::string_view text) override;
    bool errorIsTerminal() const override;
};

}  // namespace quenvar
