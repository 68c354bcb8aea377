#include "platform/posix/inPlaceRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/fileIo.h"
#include "platform/posix/systemFailure.h"

namespace quenvar::posix {
namespace {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

struct CopyAside {
    FileDescriptor file;
    std::string path;
};

// A new, private file for the old content: beside the page, so that it stays on the same disk
// and in sight, or in the temporary folder where the page's folder refuses new files.
std::optional<CopyAside> createCopyAside(const std::string& target) {
    for (std::string path :
         {folderOf(target) + "/.quenvar-old-XXXXXX", temporaryFolder() + "/quenvar-old-XXXXXX"}) {
        FileDescriptor file(::mkostemp(path.data(), O_CLOEXEC));
        if (file.isOpen()) return CopyAside{std::move(file), std::move(path)};
    }
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<InPlaceRewrite>> InPlaceRewrite::start(const std::string& target,
                                                              int oldContent, off_t size) {
    // Made first, so that terminating signals wait from before the copy is made.
    std::unique_ptr<InPlaceRewrite> rewrite(new InPlaceRewrite);
    rewrite->target_ =
        FileDescriptor(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!rewrite->target_.isOpen()) return lastSystemFailure();
    struct stat info {};
    if (::fstat(rewrite->target_.get(), &info) != 0) return lastSystemFailure();
    if (!S_ISREG(info.st_mode)) return Failure{FailureReason::notAFile};

    std::optional<CopyAside> aside = createCopyAside(target);
    if (!aside) return Failure{FailureReason::cannotRewrite};
    if (!copyContent(oldContent, aside->file.get(), size) || ::fsync(aside->file.get()) != 0) {
        const Failure failure = lastSystemFailure();
        ::unlink(aside->path.c_str());
        return failure;
    }
    rewrite->copy_ = std::move(aside->file);
    rewrite->copyPath_ = std::move(aside->path);
    rewrite->oldSize_ = size;
    rewrite->ended_ = false;
    return rewrite;
}

InPlaceRewrite::~InPlaceRewrite() {
    if (!ended_) (void)restore();
}

std::optional<Failure> InPlaceRewrite::write(std::string_view bytes) {
    if (!writeFully(target_.get(), bytes, written_)) return lastSystemFailure();
    written_ += static_cast<off_t>(bytes.size());
    return std::nullopt;
}

std::optional<Failure> InPlaceRewrite::finish() {
    if (::ftruncate(target_.get(), written_) != 0 || ::fsync(target_.get()) != 0) {
        const Failure failure = lastSystemFailure();
        if (std::optional<Failure> notRestored = restore()) return notRestored;
        return failure;
    }
    ended_ = true;
    ::unlink(copyPath_.c_str());
    return std::nullopt;
}

std::optional<Failure> InPlaceRewrite::restore() {
    ended_ = true;
    const bool restored = copyContent(copy_.get(), target_.get(), oldSize_) &&
                          ::ftruncate(target_.get(), oldSize_) == 0 && ::fsync(target_.get()) == 0;
    if (!restored) return Failure{FailureReason::notRestored, 0, copyPath_};
    ::unlink(copyPath_.c_str());
    return std::nullopt;
}

}  // namespace quenvar::posix
