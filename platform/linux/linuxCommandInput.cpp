/*
 * Reads a command's standard input and gives the command scratch storage on Linux. Reading waits
 * in ppoll with the thread's signal mask minus the terminating signals, so those signals can end
 * the process only while it waits, and then reads once. Each scratch file is a temporary file,
 * either unnamed or unlinked as soon as it is made. LinuxScratchFile appends to that file at the
 * size it tracks and reads it back by offset.
 */
#include "platform/linux/linuxCommandInput.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fileDescriptor.h"
#include "platform/linux/systemFailure.h"
#include "platform/linux/terminatingSignals.h"

namespace quenvar {
namespace {

using onLinux::FileDescriptor;
using onLinux::lastSystemFailure;

class LinuxScratchFile final : public ScratchFile {
  public:
    explicit LinuxScratchFile(FileDescriptor file) : file_(std::move(file)) {}

    // pwrite may write fewer bytes than asked, so this loops until every byte is out. Each write
    // lands at size_, so the file grows from its end whatever reads came in between. After a
    // failure, the bytes already written stay and size_ counts them.
    std::optional<Failure> append(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t count =
                ::pwrite(file_.get(), bytes.data(), bytes.size(), static_cast<off_t>(size_));
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return lastSystemFailure();
            bytes.remove_prefix(static_cast<std::size_t>(count));
            size_ += static_cast<std::uint64_t>(count);
        }
        return std::nullopt;
    }

    // A short count, or 0 past the end, is returned as it is; only an interrupted call is retried.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<char> buffer) override {
        for (;;) {
            const ssize_t count =
                ::pread(file_.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (count >= 0) return static_cast<std::size_t>(count);
            if (errno != EINTR) return lastSystemFailure();
        }
    }

    std::optional<Failure> clear() override {
        // size_ is reset only after the truncation succeeds, so it keeps matching the file's
        // length and the next append starts at offset 0.
        if (::ftruncate(file_.get(), 0) != 0) return lastSystemFailure();
        size_ = 0;
        return std::nullopt;
    }

  private:
    FileDescriptor file_;
    // The offset the next append writes at; the descriptor's own offset is never used.
    std::uint64_t size_ = 0;
};

}  // namespace

Result<std::size_t> LinuxCommandInput::readStandardInput(std::span<char> buffer) {
    sigset_t waiting;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &waiting);
    for (const int signal : onLinux::terminatingSignals) ::sigdelset(&waiting, signal);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        // No timeout: it waits until input is readable, and the end of input also counts as
        // readable and gives a read of 0.
        if (::ppoll(&input, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR) continue;
            return lastSystemFailure();
        }
        const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (count >= 0) return static_cast<std::size_t>(count);
        // Interrupted, or input that another program left non-blocking and that has nothing yet.
        if (errno != EINTR && errno != EAGAIN) return lastSystemFailure();
    }
}

Result<std::unique_ptr<ScratchFile>> LinuxCommandInput::makeScratchFile() {
    const char* folder = ::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    if (folder == nullptr || *folder == '\0') folder = "/tmp";
    FileDescriptor file(::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!file.isOpen() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, whose name goes at once.
        std::string name = std::string(folder) + "/quenvar-XXXXXX";
        // mkostemp replaces the six X's with a unique suffix; once the name is unlinked, the file
        // lives only as long as its descriptor.
        file = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (file.isOpen()) ::unlink(name.c_str());
    }
    if (!file.isOpen()) {
        // The folder itself is the cause: the sentence names it, and TMPDIR.
        if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EPERM ||
            errno == EROFS) {
            return Failure{FailureReason::noTemporaryFile, 0, folder};
        }
        // Any other error is reported as the system gave it.
        return lastSystemFailure();
    }
    return std::unique_ptr<ScratchFile>(std::make_unique<LinuxScratchFile>(std::move(file)));
}

}  // namespace quenvar
