#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "conversion/reasonText.h"

namespace quenvar {
namespace {

struct Reason {
    Failure failure;
    const char* sentence;
};

// Every reason's words, here and only here: the other tests name a reason by its value.
TEST(ReasonText, SaysEachReasonInASentenceOfItsOwn) {
    using R = FailureReason;
    const Reason reasons[] = {
        {{R::missing}, "The file does not exist."},
        {{R::notAFile}, "It is a folder, a device or a pipe, not a file."},
        {{R::permissionDenied}, "Permission denied."},
        {{R::readOnly}, "The file is read-only."},
        {{R::readOnlyDisk}, "The disk that holds the file is read-only."},
        {{R::diskFull}, "The disk is full."},
        {{R::tooLarge}, "The page would be larger than a file may be here."},
        {{R::outOfMemory}, "The page is too large for the memory available."},
        {{R::wideEncoding}, "UTF-16 and UTF-32 pages are not supported."},
        {{R::invalidUtf8, 2097152},
         "The page starts with a UTF-8 byte order mark but is not valid UTF-8: the first bad byte "
         "is at offset 2097152."},
        {{R::binaryData}, "The file holds binary data, not text."},
        {{R::foreignCharset, 0, "windows-1251"},
         "The page is written in windows-1251, which Quenvar does not convert."},
        {{R::xmlWithoutNames},
         "The page is XML without a DOCTYPE that defines named references; they would make it "
         "unreadable."},
        {{R::cannotRewrite},
         "The folder does not allow new files and the file cannot be rewritten where it stands."},
        {{R::badPath}, "The path is too long or loops through symbolic links."},
        {{R::inputOutput}, "An input/output error occurred."},
        {{R::notRestored, 0, "/srv/www/.index.htm.kept"},
         "Writing failed part way and the page could not be put back as it was; its old content "
         "is kept in /srv/www/.index.htm.kept."},
        {{R::changedMeanwhile}, "The file was changed by another program while it was converted."},
        {{R::othersVersionAside, 0, "/srv/www/.quenvar-Xk2b9q"},
         "The file was changed by another program while it was converted; that program's version "
         "of it is now named /srv/www/.quenvar-Xk2b9q."},
        {{R::lockedByAnother},
         "Another run of Quenvar is rewriting the file, or another program holds it."},
        {{R::leftForAnother, 0, "/srv/www/.quenvar-old-Pq81zz"},
         "Another program wrote the file while it was rewritten where it stands, so writing "
         "stopped there and the file keeps what that program wrote; its old content is kept in "
         "/srv/www/.quenvar-old-Pq81zz."},
        {{R::tooManyOpenFiles}, "Too many files are open at once."},
        {{R::specialPermissions},
         "The file has the set-user-ID or set-group-ID permission, which rewriting it here would "
         "clear."},
        {{R::otherSystemError, 0, "Stale file handle"}, "The system reported: Stale file handle."},
        {{R::interruptedAndChanged, 0, "/srv/www/.quenvar-old-Jm4c7w"},
         "The file was left part-written by an earlier conversion and changed since; its old "
         "content is in /srv/www/.quenvar-old-Jm4c7w."},
        {{R::noRewriteRecorded},
         "No interrupted conversion of the file is recorded; there is nothing to put back."},
        {{R::othersWorkTree, 0, "/srv/Bob's site"},
         "It lies in the git work tree /srv/Bob's site, which belongs to another user, so its "
         "ignore rules are not followed: run again with --no-ignore, or, if you trust that user, "
         "mark the work tree as safe with: git config --global --add safe.directory "
         "'/srv/Bob'\\''s site'"},
        {{R::unsafeGitFile, 0, "/srv/www/.gitignore"},
         "git's file /srv/www/.gitignore is a symbolic link or is not a regular file, so it is not "
         "read."},
        {{R::gitFileTooLarge, 0, "/srv/www/.gitignore"},
         "git's file /srv/www/.gitignore is too large to be read."},
        {{R::corruptGitIndex, 0, "/srv/www/.git/index"},
         "The git index /srv/www/.git/index is corrupt."},
        {{R::noTemporaryFile, 0, "/scratch"},
         "No temporary file can be made in /scratch, the folder for them (TMPDIR): it does not "
         "exist, is not a folder, or may not be written."},
        {{R::mountedOn}, "A file system is mounted on the file, so it cannot be replaced."},
        {{R::folderTooLarge}, "The folder holds more entries than the memory available can list."},
    };
    std::map<std::string, FailureReason> saidOf;
    for (const Reason& reason : reasons) {
        EXPECT_EQ(reasonText(reason.failure), reason.sentence);
        // No two reasons say the same, so that comparing the words compares the reasons.
        EXPECT_TRUE(saidOf.emplace(reason.sentence, reason.failure.reason).second)
            << reason.sentence;
    }
    // Each reason has its row: the reasons are numbered from 0, and the first number without
    // words is past the last of them.
    std::set<FailureReason> pinned;
    for (const auto& [sentence, reason] : saidOf) pinned.insert(reason);
    int count = 0;
    while (!reasonText(Failure(static_cast<FailureReason>(count))).empty()) ++count;
    EXPECT_EQ(count, static_cast<int>(std::size(reasons)));
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(pinned.contains(static_cast<FailureReason>(i))) << "reason number " << i;
    }
}

}  // namespace
}  // namespace quenvar
