#include "platform/posix/posixFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/posix/fileDescriptor.h"
#include "platform/posix/fileIdentity.h"
#include "platform/posix/fileIo.h"
#include "platform/posix/flushTogether.h"
#include "platform/posix/inPlaceRewrite.h"
#include "platform/posix/metadata.h"
#include "platform/posix/pageLocation.h"
#include "platform/posix/replacementFile.h"
#include "platform/posix/systemFailure.h"
#include "platform/posix/writeBehind.h"

namespace quenvar {
namespace {

using namespace posix;

// One page, reached from start to end through the folder and the file opened for reading, which
// is opened again for writing too where the page is rewritten where it stands: never through its
// path again. Pages open in different threads at the same time share nothing but the watch of
// those rewritten where they stand.
class PosixPageFile final : public PageFile {
  public:
    PosixPageFile(PageLocation location, FileIdentity read)
        : folder_(std::move(location.folder)),
          name_(std::move(location.name)),
          source_(std::move(location.file)),
          read_(read) {}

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
        if (inPlace_) {
            std::optional<Failure> failed = inPlace_->finish();
            inPlace_.reset();
            return failed;
        }
        std::optional<Failure> failed = completeReplacement();
        if (!failed) failed = flushReplacement();
        if (!failed) failed = takeName();
        if (failed) return failed;
        // The new page is in place, but that it stays there is only known once this is done.
        if (!syncFolder(folder_.get())) return lastSystemFailure();
        return std::nullopt;
    }

    // A page rewritten where it stands holds other programs back, and another run of Quenvar,
    // until it is finished.
    bool mustFinishAtOnce() const override { return inPlace_ != nullptr; }

    // The steps of finishReplacing(), for pages finished together: a page rewritten where it
    // stands is finished by finishReplacing() itself; a new file is flushed together with the
    // others' and told how that went (flushed()), and its folder is left to flush.
    bool replacesWithNewFile() const { return inPlace_ == nullptr; }
    // The new file takes the last of what it keeps of the page.
    std::optional<Failure> completeReplacement() {
        writeBehind_.reset();
        // Writing cleared the special permissions the new file took from the page.
        if (!restoreSpecialPermissions(replacement_->descriptor(), pageMode_)) {
            return giveUp(lastSystemFailure());
        }
        return std::nullopt;
    }
    // Starts writing the new file to disk, without waiting.
    void startFlushing() const {
        (void)::sync_file_range(replacement_->descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    std::optional<Failure> flushReplacement() {
        if (auto failed = replacement_->makeDurable()) return giveUp(*failed);
        return std::nullopt;
    }
    // The new file, for a flush made together with other pages'; flushed() takes its outcome.
    int replacementDescriptor() const { return replacement_->descriptor(); }
    std::optional<Failure> flushed(int error) {
        if (error != 0) return giveUp(systemFailure(error));
        return std::nullopt;
    }
    std::optional<Failure> takeName() {
        std::optional<Failure> failed = replacement_->takeName(name_, read_);
        replacement_.reset();
        return failed;
    }
    int folder() const { return folder_.get(); }

    std::optional<Failure> abandonReplacing() override {
        if (inPlace_) {
            std::optional<Failure> notRestored = inPlace_->restore();
            inPlace_.reset();
            // Putting the old content back wrote the page: that is no other program's change.
            if (Result<FileIdentity> now = FileIdentity::of(source_.get())) read_ = *now;
            return notRestored;
        }
        writeBehind_.reset();
        replacement_.reset();
        return std::nullopt;
    }

  private:
    std::optional<Failure> startInPlace();
    // Removes the new file, unless it took the page's name.
    Failure giveUp(Failure failure) {
        replacement_.reset();
        return failure;
    }

    FileDescriptor folder_;
    std::string name_;
    FileDescriptor source_;
    FileIdentity read_;
    mode_t pageMode_ = 0;  // the permissions of the page replaced
    off_t readOffset_ = 0;
    std::unique_ptr<ReplacementFile> replacement_;
    off_t written_ = 0;
    std::unique_ptr<WriteBehind> writeBehind_;
    std::unique_ptr<InPlaceRewrite> inPlace_;
};

std::optional<Failure> PosixPageFile::startReplacing() {
    readOffset_ = 0;
    written_ = 0;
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
    pageMode_ = info.st_mode;

    Result<std::unique_ptr<ReplacementFile>> created = ReplacementFile::create(folder_.get());
    if (!created) {
        const bool folderRefuses = created.failure().reason == FailureReason::permissionDenied;
        if (folderRefuses) return startInPlace();
        return created.failure();
    }
    replacement_ = std::move(*created);
    if (!carryOverMetadata(source_.get(), replacement_->descriptor())) {
        // What a new file cannot take over, the file itself still has.
        replacement_.reset();
        return startInPlace();
    }
    writeBehind_ = std::make_unique<WriteBehind>(replacement_->descriptor());
    return std::nullopt;
}

std::optional<Failure> PosixPageFile::startInPlace() {
    Result<std::unique_ptr<InPlaceRewrite>> started =
        InPlaceRewrite::start(folder_.get(), name_, source_, read_);
    if (!started) return started.failure();
    inPlace_ = std::move(*started);
    return std::nullopt;
}

}  // namespace

std::vector<std::optional<Failure>> PosixFileAccess::finishTogether(
    std::span<PageFile* const> pages) {
    // Step by step for all the pages rather than page by page: every new file is complete and on
    // its way to the disk before any is flushed, and they are flushed together; every page has its
    // name before its folder, whose entries each name changes, is flushed, once, together with the
    // other folders.
    std::vector<PosixPageFile*> posixPages;
    for (PageFile* page : pages) posixPages.push_back(static_cast<PosixPageFile*>(page));
    std::vector<std::optional<Failure>> failures(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!posixPages[i]->replacesWithNewFile()) continue;
        failures[i] = posixPages[i]->completeReplacement();
        if (!failures[i]) posixPages[i]->startFlushing();
    }
    std::vector<std::size_t> newFiles;
    std::vector<int> descriptors;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (failures[i]) continue;
        if (!posixPages[i]->replacesWithNewFile()) {
            failures[i] = posixPages[i]->finishReplacing();
            continue;
        }
        newFiles.push_back(i);
        descriptors.push_back(posixPages[i]->replacementDescriptor());
    }
    const std::vector<int> fileErrors = flushTogether(descriptors);
    for (std::size_t k = 0; k < newFiles.size(); ++k) {
        failures[newFiles[k]] = posixPages[newFiles[k]]->flushed(fileErrors[k]);
    }

    struct Folder {
        FileDescriptor opened;  // for reading, as a flush needs
        std::optional<FileIdentity> identity;
        std::vector<std::size_t> pages;
    };
    std::vector<Folder> folders;
    for (const std::size_t i : newFiles) {
        if (failures[i]) continue;
        failures[i] = posixPages[i]->takeName();
        if (failures[i]) continue;
        const int folder = posixPages[i]->folder();
        // A folder that cannot be told from the others is flushed on its own.
        std::optional<FileIdentity> identity;
        if (Result<FileIdentity> known = FileIdentity::of(folder)) identity = *known;
        auto same = std::find_if(folders.begin(), folders.end(), [&](const Folder& other) {
            return identity && other.identity && identity->entry() == other.identity->entry();
        });
        if (same == folders.end()) {
            FileDescriptor opened = folderToFlush(folder);
            if (!opened.isOpen()) {
                failures[i] = lastSystemFailure();
                continue;
            }
            same = folders.insert(folders.end(), {std::move(opened), identity, {}});
        }
        same->pages.push_back(i);
    }
    descriptors.clear();
    for (const Folder& folder : folders) descriptors.push_back(folder.opened.get());
    const std::vector<int> folderErrors = flushTogether(descriptors);
    for (std::size_t k = 0; k < folders.size(); ++k) {
        if (folderFlushed(folderErrors[k])) continue;
        const Failure failure = systemFailure(folderErrors[k]);
        for (const std::size_t page : folders[k].pages) failures[page] = failure;
    }
    return failures;
}

Result<std::unique_ptr<PageFile>> PosixFileAccess::openFile(
    const std::string& path, const std::optional<EntryIdentity>& expected) {
    Result<PageLocation> opened = openPage(path);
    if (!opened) return opened.failure();
    const Result<FileIdentity> read = FileIdentity::of(opened->file.get());
    if (!read) return read.failure();
    if (expected && read->entry() != *expected) return Failure{FailureReason::changedMeanwhile};
    // The page is read from start to end: the system may read ahead further.
    (void)::posix_fadvise(opened->file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<PageFile>(std::make_unique<PosixPageFile>(std::move(*opened), *read));
}

}  // namespace quenvar
