#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace quenvar {

// Why a page could not be read or rewritten, in the program's own terms: each binding of the
// file access turns its system's errors into these, so that every platform gives the same reasons.
enum class FailureReason {
    missing,             // the file does not exist
    notAFile,            // a folder, a device or a pipe
    permissionDenied,    // the user may not read or write it
    readOnly,            // the file itself is marked read-only
    readOnlyDisk,        // the disk or folder holding it is mounted read-only
    diskFull,            // no room left on the disk, or in the user's quota
    tooLarge,            // larger than the disk or the session allows a file to be
    outOfMemory,         // the memory available is not enough
    wideEncoding,        // a UTF-16 or UTF-32 page
    invalidUtf8,         // a UTF-8 byte order mark before bytes that are not UTF-8
    binaryData,          // a NUL byte near its start: a binary file, not a page
    foreignCharset,      // the page declares a charset whose bytes are not converted here
    xmlWithoutNames,     // an XML page whose DOCTYPE defines no named references, given some
    cannotRewrite,       // the folder refuses new files and the file cannot be rewritten in place
    badPath,             // the path is too long or loops through symbolic links
    inputOutput,         // the device reported an input/output error
    notRestored,         // a rewrite in place failed and the old content could not be put back
    changedMeanwhile,    // another program changed, replaced, moved or removed the file while it
                         // was converted
    othersVersionAside,  // the same, and a version of the file that another program saved stands
                         // under a name of this program's
    lockedByAnother,   // another run of Quenvar is rewriting the file, or another program holds it
    leftForAnother,    // another program wrote the file while it was rewritten where it stands:
                       // writing stopped there
    tooManyOpenFiles,  // the program, or the system, may open no more files at the moment
    specialPermissions,     // rewriting would clear a set-user-ID or set-group-ID permission
    otherSystemError,       // anything else the system reported, in its own words
    interruptedAndChanged,  // an earlier rewrite in place was interrupted, and the file changed
                            // since: its old content is kept aside
    noRewriteRecorded,      // no interrupted rewrite of the file is recorded: nothing to put back
    othersWorkTree,         // the folder lies in a git work tree of another user's, not trusted
    unsafeGitFile,          // a file of git's is a link in the work tree, or no regular file at all
    gitFileTooLarge,        // a file of git's is larger than it may be read
    corruptGitIndex,        // the index of a git work tree cannot be read as one
    noTemporaryFile,        // no temporary file can be made in the folder for them (TMPDIR)
    mountedOn,              // a file system is mounted on the file, which cannot then be replaced
    folderTooLarge,         // a folder holds more entries than the memory available can list
};

struct Failure {
    Failure(FailureReason why, std::uint64_t at = 0, std::string said = {})
        : reason(why), offset(at), detail(std::move(said)) {}

    FailureReason reason;
    // For invalidUtf8: the offset of the first byte that is not part of a UTF-8 character.
    std::uint64_t offset = 0;
    // For notRestored, leftForAnother and interruptedAndChanged: where the page's old content is
    // kept; for othersVersionAside: where the other program's version is; for foreignCharset: the
    // charset as the page names it; for otherSystemError: what the system said; for
    // othersWorkTree: the work tree; for unsafeGitFile, gitFileTooLarge and corruptGitIndex: the
    // file of git's; for noTemporaryFile: the folder for temporary files.
    std::string detail;
};

// A value, or the failure that stands in its place.
template <typename T>
class Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return std::holds_alternative<T>(state_); }
    T& operator*() { return std::get<T>(state_); }
    const T& operator*() const { return std::get<T>(state_); }
    T* operator->() { return &std::get<T>(state_); }
    const T* operator->() const { return &std::get<T>(state_); }
    const Failure& failure() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

}  // namespace quenvar
