#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"

namespace quenvar {

// A file of the program's own for what it holds while it works, which may be larger than its
// memory: it has no name in any folder where the system allows that, and is removed once closed
// where it does not. No member throws.
class ScratchFile {
  public:
    virtual ~ScratchFile() = default;

    // Adds to its end; every byte is written or the call fails.
    virtual std::optional<Failure> append(std::string_view bytes) = 0;
    // Fills the front of `buffer` with the bytes from `offset` on: how many, 0 at its end.
    virtual Result<std::size_t> readAt(std::uint64_t offset, std::span<char> buffer) = 0;
    // Empties it.
    virtual std::optional<Failure> clear() = 0;
};

// What a command takes in from its system beside its options.
class CommandInput {
  public:
    virtual ~CommandInput() = default;

    // The paths that a PATH given on the command line stands for. Where the shell expands
    // wildcards before a program starts, the path itself. On Windows, where each program expands
    // them, the files and folders whose names match the last name of the path (with "*" and
    // "?"), sorted by name, each written as the path was, its last name replaced; the path
    // itself where none matches.
    virtual std::vector<std::string> expand(const std::string& path) const = 0;
    // Fills the front of `buffer` with the next bytes of standard input: how many, 0 at its end.
    // While it waits, a signal that asks the program to end ends it.
    virtual Result<std::size_t> readStandardInput(std::span<char> buffer) = 0;
    virtual Result<std::unique_ptr<ScratchFile>> makeScratchFile() = 0;
};

}  // namespace quenvar
