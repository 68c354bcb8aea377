#include "conversion/reasonText.h"

namespace quenvar {
namespace {

// `text` as one word of a shell command, to be copied as it stands.
std::string shellWord(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string reasonText(const Failure& failure) {
    // Without a default, the compiler names any reason left without words.
    switch (failure.reason) {
        case FailureReason::missing:
            return "The file does not exist.";
        case FailureReason::notAFile:
            return "It is a folder, a device or a pipe, not a file.";
        case FailureReason::permissionDenied:
            return "Permission denied.";
        case FailureReason::readOnly:
            return "The file is read-only.";
        case FailureReason::readOnlyDisk:
            return "The disk that holds the file is read-only.";
        case FailureReason::diskFull:
            return "The disk is full.";
        case FailureReason::tooLarge:
            return "The page would be larger than a file may be here.";
        case FailureReason::outOfMemory:
            return "The page is too large for the memory available.";
        case FailureReason::wideEncoding:
            return "UTF-16 and UTF-32 pages are not supported.";
        case FailureReason::invalidUtf8:
            return "The page starts with a UTF-8 byte order mark but is not valid UTF-8: the first "
                   "bad byte is at offset " +
                   std::to_string(failure.offset) + ".";
        case FailureReason::binaryData:
            return "The file holds binary data, not text.";
        case FailureReason::foreignCharset:
            return "The page is written in " + failure.detail + ", which Quenvar does not convert.";
        case FailureReason::xmlWithoutNames:
            return "The page is XML without a DOCTYPE that defines named references; they would "
                   "make it unreadable.";
        case FailureReason::cannotRewrite:
            return "The folder does not allow new files and the file cannot be rewritten where it "
                   "stands.";
        case FailureReason::badPath:
            return "The path is too long or loops through symbolic links.";
        case FailureReason::inputOutput:
            return "An input/output error occurred.";
        case FailureReason::notRestored:
            return "Writing failed part way and the page could not be put back as it was; its old "
                   "content is kept in " +
                   failure.detail + ".";
        case FailureReason::changedMeanwhile:
            return "The file was changed by another program while it was converted.";
        case FailureReason::othersVersionAside:
            return "The file was changed by another program while it was converted; that "
                   "program's version of it is now named " +
                   failure.detail + ".";
        case FailureReason::lockedByAnother:
            return "Another run of Quenvar is rewriting the file, or another program holds it.";
        case FailureReason::leftForAnother:
            return "Another program wrote the file while it was rewritten where it stands, so "
                   "writing stopped there and the file keeps what that program wrote; its old "
                   "content is kept in " +
                   failure.detail + ".";
        case FailureReason::tooManyOpenFiles:
            return "Too many files are open at once.";
        case FailureReason::specialPermissions:
            return "The file has the set-user-ID or set-group-ID permission, which rewriting it "
                   "here would clear.";
        case FailureReason::otherSystemError:
            return "The system reported: " + failure.detail + ".";
        case FailureReason::interruptedAndChanged:
            return "The file was left part-written by an earlier conversion and changed since; its "
                   "old content is in " +
                   failure.detail + ".";
        case FailureReason::noRewriteRecorded:
            return "No interrupted conversion of the file is recorded; there is nothing to put "
                   "back.";
        case FailureReason::othersWorkTree:
            return "It lies in the git work tree " + failure.detail +
                   ", which belongs to another user, so its ignore rules are not followed: run "
                   "again with --no-ignore, or, if you trust that user, mark the work tree as safe "
                   "with: git config --global --add safe.directory " +
                   shellWord(failure.detail);
        case FailureReason::unsafeGitFile:
            return "git's file " + failure.detail +
                   " is a symbolic link or is not a regular file, so it is not read.";
        case FailureReason::gitFileTooLarge:
            return "git's file " + failure.detail + " is too large to be read.";
        case FailureReason::corruptGitIndex:
            return "The git index " + failure.detail + " is corrupt.";
        case FailureReason::noTemporaryFile:
            return "No temporary file can be made in " + failure.detail +
                   ", the folder for them (TMPDIR): it does not exist, is not a folder, or may not "
                   "be written.";
        case FailureReason::mountedOn:
            return "A file system is mounted on the file, so it cannot be replaced.";
        case FailureReason::folderTooLarge:
            return "The folder holds more entries than the memory available can list.";
    }
    return {};
}

}  // namespace quenvar
