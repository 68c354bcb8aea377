#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>

#include "platform/posixFileAccess.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

constexpr std::string_view newText = "new text\r\n";

struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

class PosixFileAccessTest : public ::testing::Test {
  protected:
    bool replace(const std::string& path) {
        const std::array<std::string_view, 2> parts = {"new text", "\r\n"};
        return files.replaceWhole(path, parts);
    }

    TemporaryFolder folder;
    PosixFileAccess files;
};

TEST_F(PosixFileAccessTest, ReadsWholeRegularFilesOnly) {
    std::string large(3'000'000, 'a');
    large[2'999'999] = '\0';
    EXPECT_EQ(files.readWhole(folder.write("large", large)), large);
    EXPECT_EQ(files.readWhole(folder.write("empty", "")), "");
    EXPECT_EQ(files.readWhole(folder.file("missing")), std::nullopt);
    EXPECT_EQ(files.readWhole(folder.path().string()), std::nullopt);
    EXPECT_EQ(files.readWhole("/dev/zero"), std::nullopt);
    EXPECT_EQ(files.readWhole(""), std::nullopt);
}

TEST_F(PosixFileAccessTest, ReplacesByANewFileAndLeavesNothingBehind) {
    const std::string path = folder.write("page.htm", "old text that is longer");
    const ino_t before = statOf(path).st_ino;
    ASSERT_TRUE(replace(path));
    EXPECT_EQ(readBytes(path), newText);
    EXPECT_NE(statOf(path).st_ino, before);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST_F(PosixFileAccessTest, KeepsPermissionsOwnerAndExtendedAttributes) {
    const std::string path = folder.write("page.htm", "old");
    ::chmod(path.c_str(), 0751);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    const bool attributes = ::setxattr(path.c_str(), "user.quenvar", "kept", 4, 0) == 0;

    ASSERT_TRUE(replace(path));

    const struct stat after = statOf(path);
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

TEST_F(PosixFileAccessTest, CreatesAMissingFileWithTheUsualPermissions) {
    const std::string path = folder.file("new.htm");
    ASSERT_TRUE(replace(path));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(readBytes(path), newText);
}

TEST_F(PosixFileAccessTest, RewritesTheTargetOfSymbolicLinksAndKeepsTheLinks) {
    std::filesystem::create_directory(folder.path() / "site");
    const std::string target = folder.write("site/page.htm", "old");
    std::filesystem::create_symlink("site/page.htm", folder.path() / "near");
    std::filesystem::create_symlink(folder.path() / "near", folder.path() / "far");
    std::filesystem::create_symlink("site/later.htm", folder.path() / "dangling");

    ASSERT_TRUE(replace(folder.file("far")));
    ASSERT_TRUE(replace(folder.file("dangling")));

    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "far"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "near"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling"));
    EXPECT_EQ(readBytes(target), newText);
    EXPECT_EQ(readBytes(folder.path() / "site/later.htm"), newText);
    EXPECT_EQ(folder.names(), (Names{"dangling", "far", "near", "site"}));
}

TEST_F(PosixFileAccessTest, RewritesAFileWithOtherNamesInPlace) {
    const std::string path = folder.write("page.htm", "old text that is longer");
    std::filesystem::create_hard_link(path, folder.path() / "other.htm");
    ASSERT_TRUE(replace(path));
    EXPECT_EQ(readBytes(folder.path() / "other.htm"), newText);
    EXPECT_EQ(folder.names(), (Names{"other.htm", "page.htm"}));
}

TEST_F(PosixFileAccessTest, RefusesFilesWithoutAnyWriteBitAndNonRegularFiles) {
    const std::string locked = folder.write("locked.htm", "old");
    ::chmod(locked.c_str(), 0444);
    std::filesystem::create_directory(folder.path() / "sub");
    EXPECT_FALSE(replace(locked));
    EXPECT_FALSE(replace(folder.file("sub")));
    EXPECT_FALSE(replace(folder.file("no-such-folder/page.htm")));
    EXPECT_FALSE(replace(""));
    EXPECT_EQ(readBytes(locked), "old");
    EXPECT_EQ(folder.names(), (Names{"locked.htm", "sub"}));
}

TEST_F(PosixFileAccessTest, AWriterEndedBySignalLeavesTheOldPageAndNothingElse) {
    const std::string path = folder.write("page.htm", "old");
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const std::string large(std::size_t{512} << 20, 'x');
        const std::array<std::string_view, 1> parts = {large};
        std::_Exit(files.replaceWhole(path, parts) ? 0 : 1);
    }
    // Ends the writer as soon as its new file appears, long before it can be complete.
    int status = 0;
    bool ended = false;
    while (folder.names().size() == 1 && !ended) ended = ::waitpid(writer, &status, WNOHANG) != 0;
    if (!ended) {
        ::kill(writer, SIGTERM);
        ::waitpid(writer, &status, 0);
    }

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

TEST(PosixFileAccessUnprivileged, RewritesInPlaceWhereTheFolderRefusesNewFiles) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    TemporaryFolder folder;
    PosixFileAccess files;
    const std::string path = folder.write("page.htm", "old text that is longer");
    const ino_t before = statOf(path).st_ino;
    ::chmod(folder.path().c_str(), 0555);

    const std::array<std::string_view, 1> parts = {newText};
    EXPECT_TRUE(files.replaceWhole(path, parts));

    EXPECT_EQ(readBytes(path), newText);
    EXPECT_EQ(statOf(path).st_ino, before);
    EXPECT_FALSE(files.replaceWhole(folder.file("new.htm"), parts));
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

}  // namespace
}  // namespace quenvar
