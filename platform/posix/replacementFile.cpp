#include "platform/posix/replacementFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace quenvar::posix {
namespace {

// The replacement being written, for the signal handler below; empty when there is none.
char pendingReplacement[PATH_MAX];
volatile std::sig_atomic_t hasPendingReplacement = 0;

extern "C" void removePendingReplacementAndEnd(int signal) {
    if (hasPendingReplacement) ::unlink(pendingReplacement);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& folder) : path_(folder + "/.quenvar-XXXXXX") {
    if (path_.size() >= sizeof pendingReplacement) {
        errno = ENAMETOOLONG;
        return;
    }
    struct sigaction removal {};
    removal.sa_handler = removePendingReplacementAndEnd;
    for (std::size_t i = 0; i < terminatingSignals.size(); ++i) {
        ::sigaction(terminatingSignals[i], &removal, &previousActions_[i]);
    }
    handlersInstalled_ = true;
    int creationError = 0;
    {
        // A signal that comes while the file is created waits until the handler knows its name.
        const TerminatingSignalsHeld held;
        file_ = FileDescriptor(::mkostemp(path_.data(), O_CLOEXEC));
        creationError = errno;
        if (file_.isOpen()) {
            std::memcpy(pendingReplacement, path_.c_str(), path_.size() + 1);
            hasPendingReplacement = 1;
        }
    }
    errno = creationError;
}

ReplacementFile::~ReplacementFile() {
    if (hasPendingReplacement) ::unlink(path_.c_str());
    hasPendingReplacement = 0;
    if (!handlersInstalled_) return;
    for (std::size_t i = 0; i < terminatingSignals.size(); ++i) {
        ::sigaction(terminatingSignals[i], &previousActions_[i], nullptr);
    }
}

bool ReplacementFile::created() const { return hasPendingReplacement; }

bool ReplacementFile::finish() { return ::fsync(file_.get()) == 0 && file_.close(); }

bool ReplacementFile::renameOnto(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    hasPendingReplacement = 0;
    return true;
}

}  // namespace quenvar::posix
