#include "platform/linux/linuxConsole.h"

#include <fcntl.h>
#include <sys/stat.h>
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

bool LinuxConsole::outputIsTerminal() const { return ::isatty(STDOUT_FILENO) == 1; }

void LinuxConsole::markOutput() {
    struct stat info {};
    mark_ = -1;
    if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Opened to append, the output goes on at the file's end, wherever its offset stands.
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    mark_ =
        flags >= 0 && (flags & O_APPEND) != 0 ? info.st_size : ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
}

bool LinuxConsole::takeBackOutput() {
    if (mark_ < 0) return false;
    return ::ftruncate(STDOUT_FILENO, mark_) == 0 && ::lseek(STDOUT_FILENO, mark_, SEEK_SET) >= 0;
}

}  // namespace quenvar
