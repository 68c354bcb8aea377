#pragma once

#include <sys/types.h>

#include "platform/console.h"

namespace quenvar {

// The standard output and error of a POSIX process, written as they are, in UTF-8.
class LinuxConsole final : public Console {
  public:
    bool writeOut(std::string_view text) override;
    bool writeError(std::string_view text) override;
    bool errorIsTerminal() const override;
    bool outputIsTerminal() const override;
    void markOutput() override;
    bool takeBackOutput() override;

  private:
    // Where the output started, where it is a regular file; -1 elsewhere.
    off_t mark_ = -1;
};

}  // namespace quenvar
