#include "platform/linux/linuxConsole.h"

#include <unistd.h>

#include <cerrno>

namespace quenvar {
namespace {

// Every byte, however many calls it takes; false when the other end is gone.
bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

bool LinuxConsole::writeOut(std::string_view text) { return writeAll(STDOUT_FILENO, text); }

bool LinuxConsole::writeError(std::string_view text) { return writeAll(STDERR_FILENO, text); }

bool LinuxConsole::errorIsTerminal() const { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace quenvar
