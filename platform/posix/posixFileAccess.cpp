#include "platform/posix/posixFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/fileDescriptor.h"
#include "platform/posix/fileIo.h"
#include "platform/posix/inPlaceRewrite.h"
#include "platform/posix/metadata.h"
#include "platform/posix/replacementFile.h"
#include "platform/posix/systemFailure.h"
#include "platform/posix/writeBehind.h"

namespace quenvar {
namespace {

using namespace posix;

class PosixPageFile final : public PageFile {
  public:
    PosixPageFile(std::string path, FileDescriptor source)
        : path_(std::move(path)), source_(std::move(source)) {}

    Result<std::size_t> read(std::span<char> buffer) override {
        const int from = inPlace_ ? inPlace_->oldContent() : source_.get();
        const ssize_t count = readAt(from, buffer.data(), buffer.size(), readOffset_);
        if (count < 0) return lastSystemFailure();
        readOffset_ += count;
        return static_cast<std::size_t>(count);
    }

    std::optional<Failure> startReplacing() override;

    std::optional<Failure> write(std::string_view bytes) override {
        if (inPlace_) return inPlace_->write(bytes);
        if (!writeFully(replacement_->descriptor(), bytes, written_)) return lastSystemFailure();
        written_ += static_cast<off_t>(bytes.size());
        writeBehind_->grewTo(written_);
        return std::nullopt;
    }

    std::optional<Failure> finishReplacing() override {
        if (inPlace_) return inPlace_->finish();
        writeBehind_.reset();
        if (!replacement_->finish() || !replacement_->renameOnto(target_)) {
            const Failure failure = lastSystemFailure();
            replacement_.reset();
            return failure;
        }
        // The new page is in place, but that it stays there is only known once this is done.
        if (!syncFolder(folderOf(target_))) return lastSystemFailure();
        return std::nullopt;
    }

    std::optional<Failure> abandonReplacing() override {
        if (inPlace_) {
            std::optional<Failure> notRestored = inPlace_->restore();
            inPlace_.reset();
            return notRestored;
        }
        writeBehind_.reset();
        replacement_.reset();
        return std::nullopt;
    }

  private:
    std::optional<Failure> startInPlace();

    std::string path_;
    FileDescriptor source_;
    off_t readOffset_ = 0;
    std::string target_;
    std::unique_ptr<ReplacementFile> replacement_;
    off_t written_ = 0;
    std::unique_ptr<WriteBehind> writeBehind_;
    std::unique_ptr<InPlaceRewrite> inPlace_;
};

std::optional<Failure> PosixPageFile::startReplacing() {
    readOffset_ = 0;
    written_ = 0;
    target_ = finalTarget(path_);
    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return lastSystemFailure();
    if (exists) {
        if (!S_ISREG(info.st_mode)) return Failure{FailureReason::notAFile};
        // A file with no write bit at all is read-only for everybody, root included.
        if ((info.st_mode & 0222) == 0) return Failure{FailureReason::readOnly};
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            return lastSystemFailure();
        }
        // Replacing the file would part it from its other names.
        if (info.st_nlink > 1) return startInPlace();
    }

    replacement_ = std::make_unique<ReplacementFile>(folderOf(target_));
    if (!replacement_->created()) {
        const int error = errno;
        replacement_.reset();
        const bool folderRefuses = error == EACCES || error == EPERM;
        if (exists && folderRefuses) return startInPlace();
        return systemFailure(error);
    }
    if (!exists) {
        if (::fchmod(replacement_->descriptor(), creationMode()) != 0) {
            const Failure failure = lastSystemFailure();
            replacement_.reset();
            return failure;
        }
    } else if (!carryOverMetadata(target_, info, replacement_->descriptor())) {
        // What a new file cannot take over, the file itself still has.
        replacement_.reset();
        return startInPlace();
    }
    writeBehind_ = std::make_unique<WriteBehind>(replacement_->descriptor(), replacement_->path());
    return std::nullopt;
}

std::optional<Failure> PosixPageFile::startInPlace() {
    struct stat info {};
    if (::fstat(source_.get(), &info) != 0) return lastSystemFailure();
    Result<std::unique_ptr<InPlaceRewrite>> started =
        InPlaceRewrite::start(target_, source_.get(), info.st_size);
    if (!started) return started.failure();
    inPlace_ = std::move(*started);
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<PageFile>> PosixFileAccess::open(const std::string& path) {
    // Without blocking: opening a FIFO must not wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return lastSystemFailure();
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return lastSystemFailure();
    if (!S_ISREG(info.st_mode)) return Failure{FailureReason::notAFile};
    // The page is read from start to end: the system may read ahead further.
    (void)::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<PageFile>(std::make_unique<PosixPageFile>(path, std::move(file)));
}

}  // namespace quenvar
