#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/pageWalk.h"
#include "platform/posix/posixFileTree.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::TemporaryFolder;

// A site with everything a walk meets: nested folders, hidden entries, a stylesheet, symbolic
// links to a page and to a folder, and a file with two names.
class PageWalkTest : public ::testing::Test {
  protected:
    PageWalkTest() {
        namespace fs = std::filesystem;
        for (const char* folder :
             {"site", "site/b", "site/b/deep", "site/.git", "site/a", "other"}) {
            fs::create_directory(root.path() / folder);
        }
        for (const char* page : {"site/index.htm", "site/b/z.HTML", "site/b/a.xhtml",
                                 "site/b/deep/x.shtml", "site/a/page.htm", "site/a/style.css",
                                 "site/a/notes.txt", "site/.git/HEAD.htm", "site/.hidden.htm",
                                 "other/outside.htm", "site/B.htm", "site/\xC3\xA9t\xC3\xA9.htm"}) {
            root.write(page, "x");
        }
        fs::create_symlink("../../other", root.path() / "site/a/linkedFolder");
        fs::create_symlink("../../other/outside.htm", root.path() / "site/a/linkedPage.htm");
        fs::create_hard_link(root.path() / "site/index.htm", root.path() / "site/b/again.htm");
    }

    // What the walk finds from `paths`, relative to the temporary folder, failures marked.
    std::vector<std::string> found(std::vector<std::string> paths,
                                   std::vector<std::string> includes = {}) {
        for (std::string& path : paths) path = root.file(path);
        std::vector<std::string> pages;
        const std::string prefix = root.file("");
        PageWalk(tree, PageNames(std::move(includes))).walk(paths, [&](FoundPage page) {
            std::string path = page.path.substr(prefix.size());
            pages.push_back(page.failure ? "failed " + path : path);
            return true;
        });
        return pages;
    }

    TemporaryFolder root;
    PosixFileTree tree;
};

TEST_F(PageWalkTest, FindsThePagesOfEachFolderInOrderOfTheirNames) {
    // Byte order: capitals before small letters, and "é" after them all; a file with two names is
    // found under the first.
    const std::vector<std::string> expected = {
        "site/B.htm",
        "site/a/page.htm",
        "site/b/a.xhtml",
        "site/b/again.htm",
        "site/b/deep/x.shtml",
        "site/b/z.HTML",
        "site/\xC3\xA9t\xC3\xA9.htm",
    };
    EXPECT_EQ(found({"site"}), expected);
}

TEST_F(PageWalkTest, TakesTheNamedPathsAsGivenAndEachFileOnce) {
    struct Walk {
        const char* name;
        std::vector<std::string> paths;
        std::vector<std::string> includes;
        std::vector<std::string> expected;
    };
    const Walk walks[] = {
        {"a named file, whatever its name", {"site/a/notes.txt"}, {}, {"site/a/notes.txt"}},
        {"a named hidden file, and a named hidden folder",
         {"site/.hidden.htm", "site/.git"},
         {},
         {"site/.hidden.htm", "site/.git/HEAD.htm"}},
        {"named symbolic links are followed",
         {"site/a/linkedFolder", "site/a/linkedPage.htm"},
         {},
         {"site/a/linkedFolder/outside.htm"}},
        {"the same path twice", {"site/b/deep", "site/b/deep"}, {}, {"site/b/deep/x.shtml"}},
        {"a page within a folder named too",
         {"site/b", "site/b/z.HTML"},
         {},
         {"site/b/a.xhtml", "site/b/again.htm", "site/b/deep/x.shtml", "site/b/z.HTML"}},
        {"two names of one file", {"site/b/again.htm", "site/index.htm"}, {}, {"site/b/again.htm"}},
        {"globs replace the usual names",
         {"site/a"},
         {"*.txt", "*.CSS"},
         {"site/a/notes.txt", "site/a/style.css"}},
        {"a missing path fails, and the rest goes on",
         {"missing", "site/b/deep"},
         {},
         {"failed missing", "site/b/deep/x.shtml"}},
        {"a folder given with its separator", {"site/b/deep/"}, {}, {"site/b/deep/x.shtml"}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        EXPECT_EQ(found(walk.paths, walk.includes), walk.expected);
    }
}

TEST_F(PageWalkTest, GivesAPageMetInAFolderTheFileFoundThereAndANamedOneNone) {
    std::vector<FoundPage> pages;
    PageWalk(tree, PageNames({}))
        .walk({root.file("site/b/deep"), root.file("site/a/linkedPage.htm")}, [&](FoundPage page) {
            pages.push_back(std::move(page));
            return true;
        });
    ASSERT_EQ(pages.size(), 2u);
    struct stat info {};
    ASSERT_EQ(::lstat(root.file("site/b/deep/x.shtml").c_str(), &info), 0);
    const EntryIdentity found{info.st_dev, info.st_ino};
    EXPECT_EQ(pages[0].identity, found);
    // The link is followed when the page is opened, as the user asked.
    EXPECT_EQ(pages[1].identity, std::nullopt);
}

TEST_F(PageWalkTest, StopsWhenAsked) {
    std::vector<std::string> pages;
    const bool ended = PageWalk(tree, PageNames({})).walk({root.file("site")}, [&](FoundPage page) {
        pages.push_back(page.path);
        return pages.size() < 2;
    });
    EXPECT_FALSE(ended);
    EXPECT_EQ(pages.size(), 2u);
}

TEST(PageWalkUnprivileged, AFolderThatCannotBeReadFailsAndTheRestGoesOn) {
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() / "site/closed");
    root.write("site/closed/page.htm", "x");
    root.write("site/open.htm", "x");
    ::chmod(root.file("site/closed").c_str(), 0);
    std::vector<std::pair<std::string, std::string>> found;
    const PosixFileTree tree;
    PageWalk(tree, PageNames({})).walk({root.file("site")}, [&](FoundPage page) {
        found.emplace_back(page.path, page.failure ? "failed" : "page");
        return true;
    });
    ::chmod(root.file("site/closed").c_str(), 0755);
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {root.file("site/closed"), "failed"}, {root.file("site/open.htm"), "page"}};
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace quenvar
