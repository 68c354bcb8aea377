#include "platform/linux/rewriteRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "platform/linux/fileIdentity.h"
#include "platform/linux/fileIo.h"
#include "platform/linux/pageLocation.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

constexpr std::string_view recordPrefix = ".quenvar-rewrite-";
constexpr std::string_view copyPrefix = ".quenvar-old-";
constexpr std::string_view keptPagePrefix = ".quenvar-changed-";
constexpr std::string_view firstLine = "quenvar rewrite record\n";
// The notes of progress, at a fixed place and of a fixed length, so that each overwrites the last.
constexpr char progressFormat[] =
    "state %c\ndone %020" PRIdMAX "\nsum %016" PRIx64 "\nto %020" PRIdMAX "\n";
constexpr std::size_t progressLength = 79;
constexpr std::size_t writeAtWidth = 20;
// The most a record's text may take, before the bytes of the write under way.
constexpr std::size_t largestRecord = 64 * 1024;
constexpr std::size_t compareBufferSize = 64 * 1024;

// The states a record notes.
constexpr char writingState = 'W';
constexpr char cuttingState = 'C';
constexpr char puttingBackState = 'P';

std::string recordNameOf(const struct stat& page) {
    return std::string(recordPrefix) + std::to_string(page.st_dev) + "-" +
           std::to_string(page.st_ino);
}

// The user's own folder for what a run must find again after a restart: root's is the system's.
std::string stateFolderPath() {
    if (::geteuid() == 0) return "/var/lib/quenvar";
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/quenvar";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return std::string(home) + "/.local/state/quenvar";
}

Result<FileDescriptor> openFolder(int from, const char* path) {
    FileDescriptor opened(::openat(from, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen()) return lastSystemFailure();
    return opened;
}

// The state folder, made where it is missing, private to the user.
Result<FileDescriptor> stateFolder() {
    const std::string path = stateFolderPath();
    if (path.empty()) return Failure{FailureReason::cannotRewrite};
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    Result<FileDescriptor> folder = openFolder(AT_FDCWD, path.c_str());
    if (folder) (void)::fchmod(folder->get(), 0700);
    return folder;
}

// Whether the file `file` may speak for the page `page`: only a user who may write the page can
// have made it, so that no one else steers what a run writes into the page. The user's own and
// root's files count, and those of the page's owner; a member of the page's group gives its files
// that group, which the page's group may write; anyone may write a page that others may.
bool trusted(const struct stat& file, const struct stat& page) {
    if (!S_ISREG(file.st_mode)) return false;
    if (file.st_uid == ::geteuid() || file.st_uid == 0 || file.st_uid == page.st_uid) return true;
    if (file.st_gid == page.st_gid && (page.st_mode & S_IWGRP) != 0) return true;
    return (page.st_mode & S_IWOTH) != 0;
}

// Gives a file about the page to those who may read the page: root gives it the page's owner and
// group; a member of the page's group gives it that group and the page's permissions.
void giveToPageReaders(int file, const struct stat& page) {
    if (::geteuid() == 0) {
        (void)::fchown(file, page.st_uid, page.st_gid);
    } else if (::geteuid() != page.st_uid &&
               ::fchown(file, static_cast<uid_t>(-1), page.st_gid) == 0) {
        (void)::fchmod(file, page.st_mode & 0666);
    }
}

Result<FileDescriptor> createOwnFile(int folder, std::string_view prefix, std::string& name) {
    FileDescriptor file;
    Result<std::string> named = makeUnderNewName(prefix, [&](const std::string& candidate) {
        const int created = ::openat(folder, candidate.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created < 0) return errno;
        file = FileDescriptor(created);
        return 0;
    });
    if (!named) return named.failure();
    name = std::move(*named);
    return file;
}

// The checksum of the first `size` bytes of `file`.
Result<std::uint64_t> sumOfFile(int file, off_t size) {
    std::vector<char> buffer(compareBufferSize);
    std::uint64_t sum = emptySum;
    for (off_t offset = 0; offset < size;) {
        const auto wanted = static_cast<std::size_t>(
            std::min<off_t>(size - offset, static_cast<off_t>(buffer.size())));
        const Result<std::size_t> count = readAt(file, {buffer.data(), wanted}, offset);
        if (!count) return count.failure();
        if (*count == 0) return Failure{FailureReason::changedMeanwhile};
        sum = sumOf({buffer.data(), *count}, sum);
        offset += static_cast<off_t>(*count);
    }
    return sum;
}

// Whether bytes `from` to `to` of two files are the same.
bool sameBytes(int one, int other, off_t from, off_t to) {
    std::vector<char> a(compareBufferSize), b(compareBufferSize);
    for (off_t offset = from; offset < to;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<off_t>(to - offset, static_cast<off_t>(a.size())));
        const Result<std::size_t> countA = readAt(one, {a.data(), wanted}, offset);
        const Result<std::size_t> countB = readAt(other, {b.data(), wanted}, offset);
        if (!countA || !countB || *countA != *countB || *countA == 0) return false;
        if (std::memcmp(a.data(), b.data(), *countA) != 0) return false;
        offset += static_cast<off_t>(*countA);
    }
    return true;
}

// A record as read back.
struct FoundRecord {
    FileDescriptor folder;
    std::string name;
    FileDescriptor record;
    char state = 0;
    off_t done = 0;
    std::uint64_t sum = 0;
    off_t to = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t oldSize = 0;
    std::uint64_t oldSum = 0;
    off_t writeAt = 0;  // where in the record the bytes of the write under way are
    std::string copyName;
    FileDescriptor copy;
    std::string copyPath;
};

// The value after `key` on its line of `text`, or nothing.
std::optional<std::string> field(const std::string& text, std::string_view key) {
    const std::string start = "\n" + std::string(key) + " ";
    const std::size_t at = text.find(start);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + start.size();
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) return std::nullopt;
    return text.substr(from, end - from);
}

template <typename Number>
bool parse(const std::optional<std::string>& text, Number& value, int base = 10) {
    if (!text || text->empty()) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text->c_str(), &end, base);
    if (errno != 0 || *end != '\0') return false;
    value = static_cast<Number>(parsed);
    return true;
}

// Reads the record `name` of `folder` for the page `page`: nothing where there is none, or where
// it is not one to trust.
std::optional<FoundRecord> readRecord(Result<FileDescriptor> folder, const std::string& name,
                                      const struct stat& page) {
    if (!folder) return std::nullopt;
    FoundRecord found;
    found.record = FileDescriptor(
        ::openat(folder->get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!found.record.isOpen() || ::fstat(found.record.get(), &info) != 0) return std::nullopt;
    if (!trusted(info, page)) return std::nullopt;
    std::string text(std::min(static_cast<std::size_t>(info.st_size), largestRecord), '\0');
    const Result<std::size_t> count = readAt(found.record.get(), text, 0);
    if (!count) return std::nullopt;
    text.resize(*count);
    if (!text.starts_with(firstLine)) return std::nullopt;
    const std::optional<std::string> state = field(text, "state");
    if (!state || state->size() != 1) return std::nullopt;
    found.state = (*state)[0];
    found.copyName = field(text, "copy").value_or("");
    if (!parse(field(text, "done"), found.done) || !parse(field(text, "sum"), found.sum, 16) ||
        !parse(field(text, "to"), found.to) || !parse(field(text, "device"), found.device) ||
        !parse(field(text, "inode"), found.inode) ||
        !parse(field(text, "old-size"), found.oldSize) ||
        !parse(field(text, "old-sum"), found.oldSum, 16) ||
        !parse(field(text, "write-at"), found.writeAt) || !found.copyName.starts_with(copyPrefix) ||
        found.copyName.find('/') != std::string::npos) {
        return std::nullopt;
    }
    if (found.device != page.st_dev || found.inode != page.st_ino) return std::nullopt;
    found.copy = FileDescriptor(::openat(folder->get(), found.copyName.c_str(),
                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    found.copyPath = currentPathOf(folder->get()) + "/" + found.copyName;
    found.folder = std::move(*folder);
    found.name = name;
    return found;
}

// Whether `name` stands in `folder`: most pages have no record, and are let go after a look.
bool stands(int folder, const std::string& name) {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The record of the page, beside it or in the state folder.
std::optional<FoundRecord> findRecord(int pageFolder, const struct stat& page) {
    const std::string name = recordNameOf(page);
    if (stands(pageFolder, name)) {
        if (auto beside = readRecord(openFolder(pageFolder, "."), name, page)) return beside;
    }
    const std::string state = stateFolderPath();
    if (state.empty() || !stands(AT_FDCWD, state + "/" + name)) return std::nullopt;
    return readRecord(openFolder(AT_FDCWD, state.c_str()), name, page);
}

// Whether the copy holds the old content whole, as it was recorded.
bool copyIsWhole(const FoundRecord& found) {
    struct stat info {};
    if (!found.copy.isOpen() || ::fstat(found.copy.get(), &info) != 0) return false;
    if (info.st_size != found.oldSize) return false;
    const Result<std::uint64_t> sum = sumOfFile(found.copy.get(), found.oldSize);
    return sum && *sum == found.oldSum;
}

// Whether the page's bytes of the write under way when the rewrite stopped, up to `size`, read as
// a cut write leaves them: the bytes recorded for it up to some point, then the old content. Where
// any of them differs from the old content and the recorded bytes are missing or short (a power
// cut), the page counts as changed.
bool writeUnderWayAsLeft(const FoundRecord& found, int page, off_t size) {
    const off_t end = std::min(found.to, size);
    if (end <= found.done) return true;
    const auto span = static_cast<std::size_t>(end - found.done);
    std::string now(span, '\0'), old(span, '\0');
    const Result<std::size_t> nowCount = readAt(page, now, found.done);
    if (!nowCount || *nowCount != span) return false;
    // Past the old end there is no old content: a cut write wrote every byte there.
    const auto oldSpan = static_cast<std::size_t>(
        std::clamp<off_t>(found.oldSize - found.done, 0, static_cast<off_t>(span)));
    const Result<std::size_t> oldCount =
        readAt(found.copy.get(), {old.data(), oldSpan}, found.done);
    if (!oldCount || *oldCount != oldSpan) return false;
    std::size_t oldFrom = span;
    while (oldFrom > 0 && oldFrom <= oldSpan && now[oldFrom - 1] == old[oldFrom - 1]) --oldFrom;
    // Nothing of the write reached the page: there is nothing to lose.
    if (oldFrom == 0) return true;
    struct stat record {};
    if (::fstat(found.record.get(), &record) != 0 ||
        record.st_size - found.writeAt < end - found.done) {
        return false;
    }
    std::string recorded(span, '\0');
    const Result<std::size_t> recordedCount = readAt(found.record.get(), recorded, found.writeAt);
    if (!recordedCount || *recordedCount != span) return false;
    // The new bytes reach as far as the page agrees with them; the old must hold from there on.
    std::size_t newUpTo = 0;
    while (newUpTo < span && now[newUpTo] == recorded[newUpTo]) ++newUpTo;
    return oldFrom <= newUpTo;
}

// Whether the page is as the rewrite left it: the new content, as far as it was written, then the
// old content, with the write under way cut anywhere; a page being put back is put back whatever
// it holds.
bool asLeft(const FoundRecord& found, int page) {
    if (found.state == puttingBackState) return true;
    struct stat info {};
    if (::fstat(page, &info) != 0) return false;
    const off_t size = info.st_size;
    if (size < found.done) return false;
    const Result<std::uint64_t> sum = sumOfFile(page, found.done);
    if (!sum || *sum != found.sum) return false;
    const off_t oldEnd = std::max(found.oldSize, found.done);
    if (found.state == cuttingState) {
        if (size == found.done) return true;
        return size == oldEnd && sameBytes(page, found.copy.get(), found.done, size);
    }
    if (found.state != writingState) return false;
    if (size < oldEnd || size > std::max(found.oldSize, found.to)) return false;
    return writeUnderWayAsLeft(found, page, size) &&
           (size <= found.to || sameBytes(page, found.copy.get(), found.to, size));
}

// Takes the lock that every run of Quenvar takes on a page it rewrites where it stands, on the
// page open as `page`; fails where another run holds it.
std::optional<Failure> lockPage(int page) {
    if (::flock(page, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return std::nullopt;
    return Failure{FailureReason::lockedByAnother};
}

struct Unlock {
    int page;
    ~Unlock() { ::flock(page, LOCK_UN); }
};

// Writes the old content back over the page and checks it; then the record goes, and the copy.
std::optional<Failure> putBack(FoundRecord& found, int folder, const std::string& name, int page) {
    const Failure notPutBack{FailureReason::notRestored, 0, found.copyPath};
    FileDescriptor writable(
        ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!writable.isOpen()) return lastSystemFailure();
    struct stat read {
    }, opened{};
    if (::fstat(page, &read) != 0 || ::fstat(writable.get(), &opened) != 0) {
        return lastSystemFailure();
    }
    if (read.st_dev != opened.st_dev || read.st_ino != opened.st_ino) {
        return Failure{FailureReason::changedMeanwhile};
    }
    if (copyContent(found.copy.get(), writable.get(), found.oldSize) ||
        ::ftruncate(writable.get(), found.oldSize) != 0 || ::fsync(writable.get()) != 0) {
        return notPutBack;
    }
    const Result<std::uint64_t> sum = sumOfFile(writable.get(), found.oldSize);
    if (::fstat(writable.get(), &opened) != 0 || opened.st_size != found.oldSize || !sum ||
        *sum != found.oldSum) {
        return notPutBack;
    }
    removeOwnFile(found.folder.get(), found.name, found.record.get());
    (void)syncFolder(found.folder.get());
    removeOwnFile(found.folder.get(), found.copyName, found.copy.get());
    return std::nullopt;
}

}  // namespace

std::uint64_t sumOf(std::string_view bytes, std::uint64_t sum) noexcept {
    for (const char byte : bytes) {
        sum ^= static_cast<unsigned char>(byte);
        sum *= 1099511628211ull;
    }
    return sum;
}

Result<std::unique_ptr<RewriteRecord>> RewriteRecord::create(int folder, const std::string& name,
                                                             int page, const struct stat& info) {
    std::unique_ptr<RewriteRecord> made(new RewriteRecord());
    // Beside the page where its folder accepts files, else in the user's state folder.
    Result<FileDescriptor> copy = Failure{FailureReason::cannotRewrite};
    if (Result<FileDescriptor> beside = openFolder(folder, ".")) {
        made->folder_ = std::move(*beside);
        copy = createOwnFile(made->folder_.get(), copyPrefix, made->copyName_);
    }
    if (!copy) {
        Result<FileDescriptor> state = stateFolder();
        if (!state) return Failure{FailureReason::cannotRewrite};
        made->folder_ = std::move(*state);
        copy = createOwnFile(made->folder_.get(), copyPrefix, made->copyName_);
        if (!copy) return Failure{FailureReason::cannotRewrite};
    }
    made->copy_ = std::move(*copy);
    made->copyPath_ = currentPathOf(made->folder_.get()) + "/" + made->copyName_;
    made->recordName_ = recordNameOf(info);
    std::optional<Failure> failed = copyContent(page, made->copy_.get(), info.st_size);
    const Result<std::uint64_t> oldSum = sumOfFile(made->copy_.get(), info.st_size);
    if (!failed && !oldSum) failed = oldSum.failure();
    if (!failed) {
        made->record_ =
            FileDescriptor(::openat(made->folder_.get(), made->recordName_.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // A record of the page's already there is another run's, or one not to trust.
        if (!made->record_.isOpen()) {
            failed =
                errno == EEXIST ? Failure{FailureReason::lockedByAnother} : lastSystemFailure();
        }
    }
    if (!failed) {
        std::array<char, 512> header{};
        std::snprintf(header.data(), header.size(),
                      "device %ju\ninode %ju\nold-size %jd\nold-sum %016" PRIx64 "\ncopy ",
                      static_cast<std::uintmax_t>(info.st_dev),
                      static_cast<std::uintmax_t>(info.st_ino),
                      static_cast<std::intmax_t>(info.st_size), *oldSum);
        std::string text = std::string(firstLine) + std::string(progressLength, '\n') +
                           header.data() + made->copyName_ + "\npath " + currentPathOf(folder) +
                           "/" + name + "\nwrite-at ";
        // The bytes of each write follow the text; the field says where, in a fixed width.
        made->writeAt_ = static_cast<off_t>(text.size() + writeAtWidth + 1);
        std::array<char, writeAtWidth + 2> writeAt{};
        std::snprintf(writeAt.data(), writeAt.size(), "%020jd\n",
                      static_cast<std::intmax_t>(made->writeAt_));
        text += writeAt.data();
        failed = writeFully(made->record_.get(), text, 0);
        made->note(writingState, 0, emptySum, 0);
        giveToPageReaders(made->copy_.get(), info);
        giveToPageReaders(made->record_.get(), info);
        if (!failed && (::fsync(made->copy_.get()) != 0 || ::fsync(made->record_.get()) != 0)) {
            failed = lastSystemFailure();
        }
        if (!failed) failed = syncFolder(made->folder_.get());
    }
    if (failed) {
        made->remove();
        return *failed;
    }
    return made;
}

std::string RewriteRecord::takeCopyPath() noexcept {
    try {
        const std::string folder = currentPathOf(folder_.get());
        if (!folder.empty()) copyPath_ = folder + "/" + copyName_;
    } catch (const std::bad_alloc&) {
    }
    return std::move(copyPath_);
}

void RewriteRecord::note(char state, off_t done, std::uint64_t sum, off_t to) noexcept {
    std::array<char, progressLength + 1> progress{};
    std::snprintf(progress.data(), progress.size(), progressFormat, state,
                  static_cast<std::intmax_t>(done), sum, static_cast<std::intmax_t>(to));
    (void)writeFully(record_.get(), {progress.data(), progressLength}, firstLine.size());
}

void RewriteRecord::writing(off_t from, off_t to, std::uint64_t sum,
                            std::string_view bytes) noexcept {
    // The note first: should the run stop between the two, the page holds none of these bytes.
    note(writingState, from, sum, to);
    (void)writeFully(record_.get(), bytes, writeAt_);
}

void RewriteRecord::cutting(off_t size, std::uint64_t sum) noexcept {
    note(cuttingState, size, sum, size);
}

void RewriteRecord::puttingBack() noexcept { note(puttingBackState, 0, emptySum, 0); }

// The removal is flushed: the notes of progress are not, so a record that a power cut brought back
// could describe an earlier step than the whole page it finds, and refuse it.
void RewriteRecord::remove() noexcept {
    if (record_.isOpen()) {
        removeOwnFile(folder_.get(), recordName_, record_.get());
        (void)syncFolder(folder_.get());
    }
    if (copy_.isOpen()) removeOwnFile(folder_.get(), copyName_, copy_.get());
}

std::optional<Failure> settleInterruptedRewrite(int folder, const std::string& name, int page) {
    struct stat info {};
    if (::fstat(page, &info) != 0) return lastSystemFailure();
    if (!findRecord(folder, info)) return std::nullopt;
    // Another run may be working under the record; once it lets the page go, the record may be
    // gone.
    if (std::optional<Failure> locked = lockPage(page)) return locked;
    const Unlock unlock{page};
    std::optional<FoundRecord> found = findRecord(folder, info);
    if (!found) return std::nullopt;
    if (!copyIsWhole(*found) || !asLeft(*found, page)) {
        return Failure{FailureReason::interruptedAndChanged, 0, found->copyPath};
    }
    return putBack(*found, folder, name, page);
}

Result<std::string> restoreRecordedContent(int folder, const std::string& name, int page) {
    struct stat info {};
    if (::fstat(page, &info) != 0) return lastSystemFailure();
    if (std::optional<Failure> locked = lockPage(page)) return *locked;
    const Unlock unlock{page};
    std::optional<FoundRecord> found = findRecord(folder, info);
    if (!found) return Failure{FailureReason::noRewriteRecorded};
    if (!copyIsWhole(*found)) return Failure{FailureReason::notRestored, 0, found->copyPath};
    std::string kept;
    if (!asLeft(*found, page)) {
        // What the page holds now may be another program's work: it is kept, not overwritten.
        Result<FileDescriptor> keep = createOwnFile(found->folder.get(), keptPagePrefix, kept);
        if (!keep) return keep.failure();
        if (auto failed = copyContent(page, keep->get(), info.st_size)) return *failed;
        if (::fsync(keep->get()) != 0) return lastSystemFailure();
        giveToPageReaders(keep->get(), info);
        kept = currentPathOf(found->folder.get()) + "/" + kept;
    }
    if (std::optional<Failure> failed = putBack(*found, folder, name, page)) return *failed;
    return kept;
}

}  // namespace quenvar::onLinux
