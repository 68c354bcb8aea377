/*
 * Tests the Linux file access against real files in temporary folders: reading only regular files,
 * replacing a page by a new file, rewriting it where it stands when it has a second hard link or
 * its folder refuses new files, abandoning a replacement, and finishing pages together in a batch.
 * The tests judge what is left on disk by inode number, content and the names in the folder, so
 * that a stray temporary file or a page made again shows. Some tests need root, setfacl or
 * extended attributes, and skip or narrow their checks without them; one needs an unprivileged
 * user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "asNobody.h"
#include "linux/stateFolder.h"
#include "pageFiles.h"
#include "platform/linux/linuxFileAccess.h"
#include "platform/linux/linuxFileTree.h"
#include "platform/pageBatch.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::readBytes;
using testing::reasonOf;
using testing::rewrite;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

// The text rewrite is expected to leave when given none; it is shorter than the old texts that are
// longer on purpose, so a page not cut to its new length would keep a tail.
constexpr std::string_view newText = "new text\r\n";

// lstat, so a symbolic link is described itself and not its target; EXPECT rather than ASSERT
// because gtest's ASSERT needs a function returning void, and on failure the zeroed struct comes
// back.
struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Each test gets a fresh folder and a fresh access object.
class LinuxFileAccessTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    LinuxFileAccess files;
};

// An empty path counts as missing; a folder and a device such as /dev/zero are both refused as not
// a file.
TEST_F(LinuxFileAccessTest, ReadsRegularFilesOnlyAndSaysWhyNot) {
    testing::expectReadsRegularFilesOnly(files, folder,
                                         {
                                             {folder.file("missing"), FailureReason::missing},
                                             {"", FailureReason::missing},
                                             {folder.path().string(), FailureReason::notAFile},
                                             {"/dev/zero", FailureReason::notAFile},
                                         });
}

TEST_F(LinuxFileAccessTest, OpensAPageFoundInAWalkOnlyWhileItIsTheFileFound) {
    testing::expectOpensOnlyTheFileFound(files, LinuxFileTree(), folder);
}

TEST_F(LinuxFileAccessTest, ReplacesByANewFileAndLeavesNothingBehind) {
    const std::string path = folder.write("page.htm", "old text that is longer");
    const ino_t before = statOf(path).st_ino;
    ASSERT_EQ(rewrite(files, path), std::nullopt);
    EXPECT_EQ(readBytes(path), newText);
    // A different inode shows the page was replaced by a new file, not written over.
    EXPECT_NE(statOf(path).st_ino, before);
    // Only the page's own name remains: nothing temporary is left beside it.
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST_F(LinuxFileAccessTest, TheOldContentStaysReadableWhileTheNewOneIsWritten) {
    // The second hard link made below is what makes the rewrite happen in place; each pass has its
    // own folder so one pass's link does not reach the other.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced by a new file");
        TemporaryFolder here;
        const std::string path = here.write("page.htm", "old text");
        if (inPlace) std::filesystem::create_hard_link(path, here.path() / "other.htm");
        testing::expectOldContentReadableUntilReplaced(files, path);
    }
}

TEST_F(LinuxFileAccessTest, AbandoningLeavesTheOldContentOnEveryPath) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced by a new file");
        TemporaryFolder here;
        const std::string path = here.write("page.htm", "old text");
        if (inPlace) std::filesystem::create_hard_link(path, here.path() / "other.htm");
        const Names namesBefore = here.names();
        // Drives the page by hand: start, write an unfinished text, then abandon instead of
        // finishing.
        Result<std::unique_ptr<PageFile>> page = files.open(path);
        ASSERT_TRUE(page);
        ASSERT_EQ((*page)->startReplacing(), std::nullopt);
        ASSERT_EQ((*page)->write("a longer new text that is not finished"), std::nullopt);
        EXPECT_EQ((*page)->abandonReplacing(), std::nullopt);
        // The unfinished text is longer than the old one, so any of it reaching the page would
        // show in its content or length.
        EXPECT_EQ(readBytes(path), "old text");
        // The same names as before, whichever path was taken.
        EXPECT_EQ(here.names(), namesBefore);
    }
}

TEST_F(LinuxFileAccessTest, KeepsPermissionsOwnerAndExtendedAttributes) {
    const std::string path = folder.write("page.htm", "old");
    ::chmod(path.c_str(), 0751);
    // Only root may give the file to another owner; otherwise only permissions and attributes are
    // checked.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // Setting a user attribute can fail where the file system has none; then it is not checked
    // afterwards.
    const bool attributes = ::setxattr(path.c_str(), "user.quenvar", "kept", 4, 0) == 0;

    ASSERT_EQ(rewrite(files, path), std::nullopt);

    const struct stat after = statOf(path);
    // 07777 keeps the permission and special bits and drops the file type bits.
    EXPECT_EQ(after.st_mode & 07777, 0751u);
    if (root) {
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
    }
    if (attributes) {
        std::array<char, 16> value{};
        EXPECT_EQ(::getxattr(path.c_str(), "user.quenvar", value.data(), value.size()), 4);
        EXPECT_EQ(std::string_view(value.data(), 4), "kept");
    }
    EXPECT_EQ(readBytes(path), newText);
}

// A page that another program removed or moved after it was read is no longer the user's: it is
// not made again, and what was moved keeps its content.
TEST_F(LinuxFileAccessTest, AFileRemovedOrMovedAfterOpeningIsNotMadeAgain) {
    // Four cases: each of the two write paths, with the page removed and with it moved.
    for (const bool inPlace : {false, true}) {
        for (const bool moved : {false, true}) {
            SCOPED_TRACE(
                std::string(inPlace ? "rewritten in place, " : "replaced by a new file, ") +
                (moved ? "moved" : "removed"));
            TemporaryFolder here;
            const std::string path = here.write("page.htm", "old");
            if (inPlace) std::filesystem::create_hard_link(path, here.path() / "other.htm");
            // Passed to rewrite as what another program does to the page meanwhile.
            const auto goes = [&] {
                if (moved) {
                    std::filesystem::rename(path, here.path() / "moved.htm");
                } else {
                    std::filesystem::remove(path);
                }
            };

            EXPECT_EQ(reasonOf(rewrite(files, path, newText, goes)),
                      FailureReason::changedMeanwhile);

            // page.htm must not come back; only the second name and the moved name, where they
            // exist, are expected, each still holding the old text.
            Names names;
            if (inPlace) names.insert("other.htm");
            if (moved) names.insert("moved.htm");
            EXPECT_EQ(here.names(), names);
            for (const std::string& name : names) EXPECT_EQ(readBytes(here.file(name)), "old");
        }
    }
}

TEST_F(LinuxFileAccessTest, RewritesTheTargetOfSymbolicLinksAndKeepsTheLinks) {
    std::filesystem::create_directory(folder.path() / "site");
    const std::string target = folder.write("site/page.htm", "old");
    const std::string later = folder.write("site/later.htm", "old");
    // near is relative to the folder it lies in; far is an absolute link to near, so far reaches
    // the page through two links.
    std::filesystem::create_symlink("site/page.htm", folder.path() / "near");
    std::filesystem::create_symlink(folder.path() / "near", folder.path() / "far");
    // dangling points at later.htm, which is removed while it is being rewritten.
    std::filesystem::create_symlink("site/later.htm", folder.path() / "dangling");

    ASSERT_EQ(rewrite(files, folder.file("far")), std::nullopt);
    // What a link led to and is gone is not made again through it.
    EXPECT_EQ(reasonOf(rewrite(files, folder.file("dangling"), newText,
                               [&] { std::filesystem::remove(later); })),
              FailureReason::changedMeanwhile);

    // The links are still links, not files put in their place.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "far"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "near"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling"));
    EXPECT_EQ(readBytes(target), newText);
    // later.htm is not made again through the link, and site holds only the page.
    EXPECT_FALSE(std::filesystem::exists(later));
    EXPECT_EQ(folder.names(), (Names{"dangling", "far", "near", "site"}));
    EXPECT_EQ(TemporaryFolder::namesIn(folder.path() / "site"), Names{"page.htm"});
}

TEST_F(LinuxFileAccessTest, RewritesAFileWithOtherNamesInPlaceAndLeavesNothingBehind) {
    const std::string path = folder.write("page.htm", "old text that is longer");
    // With a second name the page is rewritten where it stands, so the other name sees the new
    // text too.
    std::filesystem::create_hard_link(path, folder.path() / "other.htm");
    ASSERT_EQ(rewrite(files, path), std::nullopt);
    EXPECT_EQ(readBytes(folder.path() / "other.htm"), newText);
    EXPECT_EQ(folder.names(), (Names{"other.htm", "page.htm"}));
}

// Pages of one batch take their places together, whichever way each is written: one replaced by a
// new file, one rewritten where it stands, which is finished in the batch's first step.
TEST_F(LinuxFileAccessTest, ABatchPutsEachPageInItsPlaceWhicheverWayItIsWritten) {
    const std::string replaced = folder.write("replaced.htm", "old");
    const std::string inPlace = folder.write("inPlace.htm", "old");
    std::filesystem::create_hard_link(inPlace, folder.path() / "other.htm");
    const ino_t inPlaceBefore = statOf(inPlace).st_ino;
    PageBatch batch(2);
    for (const std::string& path : {replaced, inPlace}) {
        Result<std::unique_ptr<PageFile>> page = files.open(path);
        ASSERT_TRUE(page);
        ASSERT_EQ((*page)->startReplacing(), std::nullopt);
        ASSERT_EQ((*page)->write(newText), std::nullopt);
        batch.add(std::move(*page));
    }

    // One entry per page added, in order, nullopt for each that succeeded.
    const std::vector<std::optional<Failure>> failures = batch.finish();

    ASSERT_EQ(failures.size(), 2u);
    for (const std::optional<Failure>& failed : failures) EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(readBytes(replaced), newText);
    EXPECT_EQ(readBytes(inPlace), newText);
    // The page with a second name kept its inode; the replaced page's inode is not checked.
    EXPECT_EQ(statOf(inPlace).st_ino, inPlaceBefore);
    EXPECT_EQ(folder.names(), (Names{"inPlace.htm", "other.htm", "replaced.htm"}));
}

TEST_F(LinuxFileAccessTest, RefusesReadOnlyAndNonRegularFilesWithTheirReasons) {
    const std::string locked = folder.write("locked.htm", "old");
    ::chmod(locked.c_str(), 0444);
    const std::string folded = folder.write("folded.htm", "old");
    EXPECT_EQ(reasonOf(rewrite(files, locked)), FailureReason::readOnly);
    // folded is swapped for a folder of the same name while it is being rewritten.
    EXPECT_EQ(reasonOf(rewrite(files, folded, newText,
                               [&] {
                                   std::filesystem::remove(folded);
                                   std::filesystem::create_directory(folded);
                               })),
              FailureReason::notAFile);
    // The read-only page is untouched, and the folder that took folded's name is still listed
    // under that name.
    EXPECT_EQ(readBytes(locked), "old");
    EXPECT_EQ(folder.names(), (Names{"folded.htm", "locked.htm"}));
}

// The value of an extended attribute; empty where the file has none of that name.
std::string attributeOf(const std::string& path, const char* name) {
    // lgetxattr reads the link itself, not its target; any failure, including no such attribute or
    // a value past 4096 bytes, gives the empty string.
    std::array<char, 4096> value{};
    const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? std::string() : std::string(value.data(), static_cast<std::size_t>(size));
}

// What a page has besides its content.
struct Kept {
    uid_t owner;
    gid_t group;
    mode_t permissions;
    std::string accessList;  // the bytes of its access control list; empty for none
    std::string attribute;   // one of the user's own

    // Defaulted, so all five fields must match and one comparison checks the whole of what is
    // kept.
    bool operator==(const Kept&) const = default;
};

// Lets gtest print a mismatch: permissions in octal, the stream set back to decimal, and the
// access list by its size only.
std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    return out << kept.owner << ":" << kept.group << " " << std::oct << kept.permissions << std::dec
               << " access list of " << kept.accessList.size() << " bytes, attribute '"
               << kept.attribute << "'";
}

Kept keptOf(const std::string& path) {
    const struct stat info = statOf(path);
    // system.posix_acl_access holds the POSIX access control list; a file with only its basic mode
    // has none, so an empty string here.
    return {info.st_uid, info.st_gid, info.st_mode & 07777,
            attributeOf(path, "system.posix_acl_access"), attributeOf(path, "user.quenvar")};
}

// True only when the shell ran the command and it exited with status 0.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Whoever converts it, the page keeps its owner, its group (also in a folder that gives new files
// its own), its permissions, and exactly its access list: none where it had none, whatever the
// folder's default list, which a new file takes.
TEST(LinuxFileAccess, ThePageKeepsItsOwnerGroupPermissionsAndAccessListExactly) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give pages and folders to others";
    const std::optional<testing::Nobody> nobody = testing::nobody();
    if (!nobody) GTEST_SKIP() << "no user nobody or group nogroup";
    if (!run("setfacl --version >/dev/null")) GTEST_SKIP() << "needs setfacl, of the package acl";
    // Gives a folder a default access list, which files made in it take; the folder's path is
    // appended.
    const std::string defaultList = "setfacl -d -m u:nobody:rw,g::r ";
    // The group a set-group-ID folder hands to new files in its case.
    constexpr gid_t otherGroup = 100;
    struct Case {
        const char* name;
        bool byNobody;    // converted by nobody, who owns the folder and page unless prepared else
        bool secondName;  // written where it stands
        std::function<bool(const std::string& folder, const std::string& page)> prepare;
        bool refused = false;  // with the reason that rewriting would clear a special permission
    };
    // Each way of preparing returns false when a step fails, which fails the case before
    // converting.
    const auto folderDefaultList = [&](const std::string& folder, const std::string&) {
        return run(defaultList + folder);
    };
    const auto ownAccessList = [&](const std::string& folder, const std::string& page) {
        return run(defaultList + folder) && run("setfacl -m u:nobody:r,g::rw " + page);
    };
    const auto setGroupFolder = [&](const std::string& folder, const std::string&) {
        // Set-group-ID on a folder makes new files in it take the folder's group, not their
        // maker's.
        return ::chown(folder.c_str(), 0, otherGroup) == 0 && ::chmod(folder.c_str(), 02777) == 0;
    };
    const auto special = [](const std::string&, const std::string& page) {
        // Set-user-ID and set-group-ID bits, with read and write for owner and group.
        return ::chmod(page.c_str(), 06664) == 0;
    };
    const Case cases[] = {
        {"no access list, in a folder with a default one", false, false, folderDefaultList},
        {"the same, by nobody", true, false, folderDefaultList},
        {"the same, written where it stands", true, true, folderDefaultList},
        {"an access list of its own, in a folder with a default one", false, false, ownAccessList},
        {"the same, by nobody", true, false, ownAccessList},
        {"a folder that gives new files another group", false, false, setGroupFolder},
        {"the same, by nobody", true, false, setGroupFolder},
        {"set-user-ID and set-group-ID permissions", false, false, special},
        {"the same, by nobody, its owner", true, false, special},
        {"the same, written where it stands", true, true, special},
        {"the same, another user's page that nobody may write as a member of its group", true,
         false,
         [&](const std::string& folder, const std::string& page) {
             // Folder and page belong to root and to nobody's group with group write, so nobody
             // may write the page without owning it.
             return ::chown(folder.c_str(), 0, nobody->group) == 0 &&
                    ::chmod(folder.c_str(), 0775) == 0 &&
                    ::chown(page.c_str(), 0, nobody->group) == 0 &&
                    ::chmod(page.c_str(), 06664) == 0;
         },
         true},
    };
    for (const Case& conversion : cases) {
        SCOPED_TRACE(conversion.name);
        TemporaryFolder folder;
        const std::string path = folder.write("page.htm", "old");
        ::setxattr(path.c_str(), "user.quenvar", "kept", 4, 0);
        // The folder is given too, so nobody may make new files in it.
        if (conversion.byNobody) {
            ASSERT_EQ(::chown(folder.path().c_str(), nobody->user, nobody->group), 0);
            ASSERT_EQ(::chown(path.c_str(), nobody->user, nobody->group), 0);
        }
        // Made before preparing, so the permissions prepared reach both names of the one file.
        if (conversion.secondName) std::filesystem::create_hard_link(path, folder.file("other"));
        ASSERT_TRUE(conversion.prepare(folder.path().string(), path));
        // Taken after preparing, so each case is compared with the state it set up.
        const Kept before = keptOf(path);
        const Names namesBefore = folder.names();

        // Each conversion, as root or as nobody, makes its own access object; a refused case
        // counts as done only with the special-permissions reason, any other only with no failure.
        const auto convert = [&] {
            LinuxFileAccess files;
            const std::optional<Failure> failed = rewrite(files, path);
            return conversion.refused ? reasonOf(failed) == FailureReason::specialPermissions
                                      : !failed;
        };
        EXPECT_TRUE(conversion.byNobody ? testing::asNobody(convert) : convert());

        // Owner, group, mode, access list and attribute match what they were, for refused and
        // converted cases alike.
        EXPECT_EQ(keptOf(path), before);
        EXPECT_EQ(readBytes(path), conversion.refused ? "old" : newText);
        EXPECT_EQ(folder.names(), namesBefore);
    }
}

TEST(LinuxFileAccessUnprivileged, RewritesInPlaceWhereTheFolderRefusesNewFiles) {
    // Root could make files in the folder whatever its mode.
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    TemporaryFolder folder;
    const testing::StateFolder state(true);
    LinuxFileAccess files;
    const std::string path = folder.write("page.htm", "old text that is longer");
    const ino_t before = statOf(path).st_ino;
    ::chmod(folder.path().c_str(), 0555);

    EXPECT_EQ(rewrite(files, path), std::nullopt);

    EXPECT_EQ(readBytes(path), newText);
    // The same inode: the page was written where it stands.
    EXPECT_EQ(statOf(path).st_ino, before);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
    // Nothing is left in the state folder either.
    EXPECT_EQ(state.names(), Names{});
}

}  // namespace
}  // namespace quenvar
