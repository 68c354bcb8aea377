#include "platform/linux/replacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/fileIo.h"
#include "platform/linux/pageLocation.h"
#include "platform/linux/systemFailure.h"

namespace quenvar::onLinux {
namespace {

constexpr std::string_view ownNamePrefix = ".quenvar-";
constexpr mode_t privateMode = 0600;

// Whether the error of an unnamed file's creation says that the file system makes none.
bool makesNoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file can be given a name later only through the system's own path to it.
bool canBeNamedLater(int file) {
    struct stat opened {
    }, reached{};
    return ::fstat(file, &opened) == 0 && ::stat(openFilePath(file).c_str(), &reached) == 0 &&
           opened.st_dev == reached.st_dev && opened.st_ino == reached.st_ino;
}

const Failure changedMeanwhile{FailureReason::changedMeanwhile};

}  // namespace

Result<std::unique_ptr<ReplacementFile>> ReplacementFile::create(int folder) {
    std::unique_ptr<ReplacementFile> made(new ReplacementFile(folder));
    made->file_ =
        FileDescriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, privateMode));
    if (made->file_.isOpen()) {
        if (canBeNamedLater(made->file_.get())) return made;
        made->file_ = FileDescriptor();
    } else if (!makesNoUnnamedFiles(errno)) {
        return lastSystemFailure();
    }
    const std::optional<Failure> notCreated = made->takeOwnName([&](const std::string& name) {
        const int created =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateMode);
        if (created < 0) return errno;
        made->file_ = FileDescriptor(created);
        return 0;
    });
    if (notCreated) return *notCreated;
    return made;
}

ReplacementFile::~ReplacementFile() {
    if (!ownName_.empty()) removeOwnFile(folder_, ownName_, file_.get());
}

std::optional<Failure> ReplacementFile::takeName(const std::string& name,
                                                 const FileIdentity& read) {
    if (std::optional<Failure> changed = nameHoldsFileRead(folder_, name, read)) return changed;
    // Only a name can be exchanged or renamed.
    if (ownName_.empty()) {
        const std::optional<Failure> notNamed = takeOwnName([&](const std::string& own) {
            return ::linkat(AT_FDCWD, openFilePath(file_.get()).c_str(), folder_, own.c_str(),
                            AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
        });
        if (notNamed) return notNamed;
    }
    // From here the name of its own may hold the old page, or a save of another program's, which
    // no signal may remove.
    listed_.reset();
    // The page's name is taken in one step that also keeps what it held, so that another
    // program's save that came in since the name was looked at is not lost.
    if (::renameat2(folder_, ownName_.c_str(), folder_, name.c_str(), RENAME_EXCHANGE) == 0) {
        return keepExchanged(name, read);
    }
    if (errno == ENOENT) return changedMeanwhile;
    if (errno != EINVAL) return lastSystemFailure();
    // A file system that cannot exchange names: the look above is the last one.
    if (::renameat(folder_, ownName_.c_str(), folder_, name.c_str()) != 0) {
        return lastSystemFailure();
    }
    ownName_.clear();
    return std::nullopt;
}

std::optional<Failure> ReplacementFile::keepExchanged(const std::string& name,
                                                      const FileIdentity& read) {
    struct stat out {};
    if (::fstatat(folder_, ownName_.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
        read.sameFileAs(out) && read.unchangedIn(out)) {
        // The old page goes, as a rename would have removed it.
        const bool removed = ::unlinkat(folder_, ownName_.c_str(), 0) == 0;
        ownName_.clear();
        if (!removed) return lastSystemFailure();
        return std::nullopt;
    }
    // Another program's file came out: it goes back under the page's name, and the new file
    // goes with this object.
    if (nameHoldsOpenFile(folder_, name, file_.get()) &&
        ::renameat2(folder_, ownName_.c_str(), folder_, name.c_str(), RENAME_EXCHANGE) == 0 &&
        nameHoldsOpenFile(folder_, ownName_, file_.get())) {
        return changedMeanwhile;
    }
    // Yet another change came in between: the file under this program's name is not this
    // program's to remove.
    Failure aside{FailureReason::othersVersionAside, 0, currentPathOf(folder_) + "/" + ownName_};
    ownName_.clear();
    return aside;
}

std::optional<Failure> ReplacementFile::takeOwnName(
    const std::function<int(const std::string&)>& make) {
    Result<std::string> named = makeUnderNewName(ownNamePrefix, [&](const std::string& name) {
        listed_.emplace(folder_, name);
        const int error = make(name);
        if (error != 0) listed_.reset();
        return error;
    });
    if (!named) return named.failure();
    ownName_ = std::move(*named);
    return std::nullopt;
}

}  // namespace quenvar::onLinux
