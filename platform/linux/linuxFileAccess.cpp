// A page on Linux goes through these states; each arrow is the call that moves it on:
//
//   reading ──startReplacing──► writingNewFile ──complete──► newFileComplete
//    ▲ │ ▲                          │                              │ flushNewContent
//    │ │ └────abandonReplacing──────┘                              ▼
//    │ │                                                    newFileDurable
//    │ └──startReplacing──► rewritingInPlace                       │ takePlace
//    │                         │        │                          ▼
//    └───abandonReplacing──────┘        │ complete               named
//                                       ▼                          │ flushPlace
//                                     ended ◄──────────────────────┘
//
// Until the page ends, its old content stays readable: from the copy aside where the page is
// rewritten where it stands. A step of finishing that fails ends the page at once; its new file
// goes, unless it took the page's name.

#include "platform/linux/linuxFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <variant>

#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIdentity.h"
#include "platform/linux/fileIo.h"
#include "platform/linux/flushTogether.h"
#include "platform/linux/inPlaceRewrite.h"
#include "platform/linux/linuxOpenFolder.h"
#include "platform/linux/metadata.h"
#include "platform/linux/pageLocation.h"
#include "platform/linux/replacementFile.h"
#include "platform/linux/rewriteRecord.h"
#include "platform/linux/systemFailure.h"
#include "platform/linux/writeBehind.h"

namespace quenvar {
namespace {

using namespace onLinux;

// Nothing new is written: the old content is read, from its first byte again once replacing
// starts.
struct Reading {};

// The new content is being written into a new file beside the page, which took the page's owner,
// permissions and extended attributes.
struct WritingNewFile {
    std::unique_ptr<ReplacementFile> file;
    mode_t pageMode;  // the permissions of the page replaced
    off_t written = 0;
    std::unique_ptr<WriteBehind> writeBehind;
};

// The page is being rewritten where it stands; its old content is read from the copy aside.
struct RewritingInPlace {
    std::unique_ptr<InPlaceRewrite> rewrite;
};

// The new file holds the whole new content, on its way to the disk.
struct NewFileComplete {
    std::unique_ptr<ReplacementFile> file;
};

// The new file is on disk.
struct NewFileDurable {
    std::unique_ptr<ReplacementFile> file;
};

// The new content is in the page's place; its folder is still to be flushed.
struct Named {};

// Finished, or given up after a failure.
struct Ended {};

using PageState = std::variant<Reading, WritingNewFile, RewritingInPlace, NewFileComplete,
                               NewFileDurable, Named, Ended>;

// One page, reached from start to end through the folder and the file opened for reading, which
// is opened again for writing too where the page is rewritten where it stands: never through its
// path again. Pages open in different threads at the same time share nothing but the watch of
// those rewritten where they stand.
class LinuxPageFile final : public PageFile {
  public:
    LinuxPageFile(PageLocation location, FileIdentity read)
        : folder_(std::move(location.folder)),
          name_(std::move(location.name)),
          source_(std::move(location.file)),
          read_(read) {}

    Result<std::size_t> read(std::span<char> buffer) override {
        const auto* inPlace = std::get_if<RewritingInPlace>(&state_);
        const int from = inPlace ? inPlace->rewrite->oldContent() : source_.get();
        const Result<std::size_t> count = readAt(from, buffer, readOffset_);
        if (count) readOffset_ += static_cast<off_t>(*count);
        return count;
    }

    std::optional<Failure> startReplacing() override;

    std::optional<Failure> write(std::string_view bytes) override {
        if (auto* inPlace = std::get_if<RewritingInPlace>(&state_)) {
            return inPlace->rewrite->write(bytes);
        }
        WritingNewFile& writing = std::get<WritingNewFile>(state_);
        if (auto failed = writeFully(writing.file->descriptor(), bytes, writing.written)) {
            return failed;
        }
        writing.written += static_cast<off_t>(bytes.size());
        writing.writeBehind->grewTo(writing.written);
        return std::nullopt;
    }

    std::optional<Failure> abandonReplacing() override {
        auto* inPlace = std::get_if<RewritingInPlace>(&state_);
        std::optional<Failure> notRestored = inPlace ? inPlace->rewrite->restore() : std::nullopt;
        const bool wroteThePage = inPlace != nullptr;
        state_ = Reading{};
        // Putting the old content back wrote the page: that is no other program's change.
        if (wroteThePage) {
            if (Result<FileIdentity> now = FileIdentity::of(source_.get())) read_ = *now;
        }
        return notRestored;
    }

    // A page rewritten where it stands holds other programs back, and another run of Quenvar,
    // until it is finished.
    bool mustFinishAtOnce() const override {
        return std::holds_alternative<RewritingInPlace>(state_);
    }

    std::optional<Failure> complete() override {
        if (auto* inPlace = std::get_if<RewritingInPlace>(&state_)) {
            std::optional<Failure> failed = inPlace->rewrite->finish();
            state_ = Ended{};
            return failed;
        }
        WritingNewFile& writing = std::get<WritingNewFile>(state_);
        writing.writeBehind.reset();
        // Writing cleared the special permissions the new file took from the page.
        if (auto failed = restoreSpecialPermissions(writing.file->descriptor(), writing.pageMode)) {
            return end(std::move(failed));
        }
        // The disk may start on it while the other pages of the batch are completed.
        (void)::sync_file_range(writing.file->descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
        state_ = NewFileComplete{std::move(writing.file)};
        return std::nullopt;
    }

    // A page rewritten where it stands was finished whole by complete(): the later steps have
    // nothing left to do for it.
    std::optional<Failure> flushNewContent(SharedFlushes& flushes) override {
        auto* complete = std::get_if<NewFileComplete>(&state_);
        if (!complete) return std::nullopt;
        if (auto failed = flushTogether(complete->file->descriptor(), flushes)) {
            return end(std::move(failed));
        }
        state_ = NewFileDurable{std::move(complete->file)};
        return std::nullopt;
    }

    std::optional<Failure> takePlace() override {
        const auto* durable = std::get_if<NewFileDurable>(&state_);
        if (!durable) return std::nullopt;
        if (auto failed = durable->file->takeName(name_, read_)) return end(std::move(failed));
        state_ = Named{};
        return std::nullopt;
    }

    std::optional<Failure> flushPlace(SharedFlushes& flushes) override {
        if (!std::holds_alternative<Named>(state_)) return std::nullopt;
        // The new page is in place, but that it stays there is only known once this is done.
        return end(flushFolderTogether(folder_.get(), flushes));
    }

  private:
    std::optional<Failure> startInPlace();

    // Ends the page with the outcome of its last step; a new file that did not take the page's
    // name goes.
    std::optional<Failure> end(std::optional<Failure> outcome) {
        state_ = Ended{};
        return outcome;
    }

    FileDescriptor folder_;
    std::string name_;
    FileDescriptor source_;
    FileIdentity read_;
    off_t readOffset_ = 0;
    PageState state_;
};

std::optional<Failure> LinuxPageFile::startReplacing() {
    readOffset_ = 0;
    if (std::optional<Failure> changed = nameHoldsFileRead(folder_.get(), name_, read_)) {
        return changed;
    }
    struct stat info {};
    if (::fstat(source_.get(), &info) != 0) return lastSystemFailure();
    // A file with no write bit at all is read-only for everybody, root included.
    if ((info.st_mode & 0222) == 0) return Failure{FailureReason::readOnly};
    if (::faccessat(folder_.get(), name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        return lastSystemFailure();
    }
    // Replacing the file would part it from its other names.
    if (info.st_nlink > 1) return startInPlace();

    Result<std::unique_ptr<ReplacementFile>> created = ReplacementFile::create(folder_.get());
    if (!created) {
        const bool folderRefuses = created.failure().reason == FailureReason::permissionDenied;
        if (folderRefuses) return startInPlace();
        return created.failure();
    }
    std::unique_ptr<ReplacementFile> file = std::move(*created);
    if (carryOverMetadata(source_.get(), file->descriptor())) {
        // What a new file cannot take over, the file itself still has.
        file.reset();
        return startInPlace();
    }
    const int descriptor = file->descriptor();
    state_ =
        WritingNewFile{std::move(file), info.st_mode, 0, std::make_unique<WriteBehind>(descriptor)};
    return std::nullopt;
}

std::optional<Failure> LinuxPageFile::startInPlace() {
    Result<std::unique_ptr<InPlaceRewrite>> started =
        InPlaceRewrite::start(folder_.get(), name_, source_, read_);
    if (!started) return started.failure();
    state_ = RewritingInPlace{std::move(*started)};
    return std::nullopt;
}

// The page opened, as it was found or named: a rewrite of it that an earlier run left cut short is
// settled first, whichever way the page was reached, so that what is read is a whole page.
Result<std::unique_ptr<PageFile>> pageFileOf(PageLocation opened) {
    if (std::optional<Failure> unsettled =
            settleInterruptedRewrite(opened.folder.get(), opened.name, opened.file.get())) {
        return *unsettled;
    }
    // Putting the old content back changed what the page holds.
    const Result<FileIdentity> read = FileIdentity::of(opened.file.get());
    if (!read) return read.failure();
    // The page is read from start to end: the system may read ahead further.
    (void)::posix_fadvise(opened.file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<PageFile>(std::make_unique<LinuxPageFile>(std::move(opened), *read));
}

}  // namespace

Result<std::unique_ptr<PageFile>> LinuxFileAccess::openFile(
    const std::string& path, const std::optional<EntryIdentity>& expected) {
    Result<PageLocation> opened = openPage(path);
    if (!opened) return opened.failure();
    const Result<FileIdentity> read = FileIdentity::of(opened->file.get());
    if (!read) return read.failure();
    if (expected && read->entry() != *expected) return Failure{FailureReason::changedMeanwhile};
    return pageFileOf(std::move(*opened));
}

Result<std::string> LinuxFileAccess::restoreInterrupted(const std::string& path) {
    Result<PageLocation> opened = openPage(path);
    if (!opened) return opened.failure();
    return restoreRecordedContent(opened->folder.get(), opened->name, opened->file.get());
}

Result<std::unique_ptr<PageFile>> LinuxFileAccess::openFoundFile(const OpenFolder& folder,
                                                                 const std::string& name,
                                                                 const std::string& path,
                                                                 const EntryIdentity& expected) {
    const auto* held = dynamic_cast<const onLinux::LinuxOpenFolder*>(&folder);
    if (held == nullptr) return Failure{FailureReason::otherSystemError, 0, "not a folder here"};
    // Its own descriptor of the folder, which the page keeps until it is finished.
    FileDescriptor folderHeld(::fcntl(held->descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!folderHeld.isOpen()) return lastSystemFailure();
    FileDescriptor file(::openat(folderHeld.get(), name.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen()) {
        // Another program holds a lease on the page, as another run of Quenvar rewriting it does.
        if (errno == EWOULDBLOCK) return Failure{FailureReason::lockedByAnother};
        // A link now, where the walk found a file.
        if (errno == ELOOP) return Failure{FailureReason::changedMeanwhile};
        return lastSystemFailure();
    }
    const Result<FileIdentity> read = FileIdentity::of(file.get());
    if (!read) return read.failure();
    if (read->entry() != expected) return Failure{FailureReason::changedMeanwhile};
    // The folder moved, or a link put in its place: what the path names now is not where the
    // page is, and the page is left as the other program left it.
    struct stat atPath {};
    const std::size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
    if (::stat(folderPath.c_str(), &atPath) != 0 ||
        FileIdentity::of(atPath).entry() != folder.info().identity) {
        return Failure{FailureReason::changedMeanwhile};
    }
    return pageFileOf(PageLocation{std::move(folderHeld), name, std::move(file)});
}

}  // namespace quenvar
