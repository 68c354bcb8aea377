#pragma once

#include <string_view>

namespace quenvar {

// Where a command writes for a person or a script. Text is UTF-8; each binding writes it as its
// system expects. Calls come from one thread at a time.
class Console {
  public:
    virtual ~Console() = default;

    // Appends to the standard output or the standard error; false when it cannot be written.
    virtual bool writeOut(std::string_view text) = 0;
    virtual bool writeError(std::string_view text) = 0;
    // Whether a person watches the standard error on a terminal.
    virtual bool errorIsTerminal() const = 0;
    // Whether the standard output goes to a terminal.
    virtual bool outputIsTerminal() const { return false; }

    // Marks where the next output starts, so that takeBackOutput() can cut it back there: where
    // the standard output is a regular file, and the system lets it be cut. What was written to a
    // pipe or a terminal cannot be taken back.
    virtual void markOutput() {}
    // Cuts the standard output back to the mark; false where it cannot.
    virtual bool takeBackOutput() { return false; }
};

}  // namespace quenvar
