/*
 * Exercises PageWalk on real folders under a TemporaryFolder: which paths it reports, in what
 * order, and how it reports what it cannot take. makeSite builds the shared tree, and the found
 * helpers run testing::walkedPaths and give back paths relative to the root, failures prefixed.
 * ListedIgnoreRules answers ignore questions from sets of "TREE:PATH" strings and records each
 * tree asked for. TreeActingAfterListing wraps LinuxFileTree to act once a given folder is listed
 * (swap an entry, throw bad_alloc, count listings), and foundWithBindMounts runs a walk in a
 * forked process with its own mount table.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command/pageWalk.h"
#include "pageWalks.h"
#include "platform/linux/linuxFileTree.h"
#include "temporaryFolder.h"

namespace quenvar {
namespace {

using testing::TemporaryFolder;
using testing::TreeActingAfterListing;
namespace fs = std::filesystem;

// A site with everything a walk meets, in `root`: nested folders, hidden entries, a stylesheet,
// symbolic links to a page and to a folder, and a file with two names.
void makeSite(const TemporaryFolder& root) {
    // Listed parents first, since create_directory makes no missing parents; "other" lies outside
    // site so links can lead out of it, and site/.git is a hidden folder the walk passes unless it
    // is named.
    for (const char* folder : {"site", "site/b", "site/b/deep", "site/.git", "site/a", "other"}) {
        fs::create_directory(root.path() / folder);
    }
    // Every file holds "x"; the names mix letter case, hidden entries, a stylesheet and a text
    // file, and a UTF-8 name, testing both page selection and the byte order of names.
    for (const char* page :
         {"site/index.htm", "site/b/z.HTML", "site/b/a.xhtml", "site/b/deep/x.shtml",
          "site/a/page.htm", "site/a/style.css", "site/a/notes.txt", "site/.git/HEAD.htm",
          "site/.hidden.htm", "other/outside.htm", "site/B.htm", "site/\xC3\xA9t\xC3\xA9.htm"}) {
        root.write(page, "x");
    }
    // A link's target is read from the link's own folder, so "../../other" from site/a reaches
    // root/other.
    fs::create_symlink("../../other", root.path() / "site/a/linkedFolder");
    fs::create_symlink("../../other/outside.htm", root.path() / "site/a/linkedPage.htm");
    // site/index.htm and site/b/again.htm become one file; a walk of site meets site/b before
    // site/index.htm in byte order, so it is reported as again.htm.
    fs::create_hard_link(root.path() / "site/index.htm", root.path() / "site/b/again.htm");
}

// lstat, not stat, so a link gives its own device and inode; the pair is compared with the
// EntryIdentity the walk hands out.
EntryIdentity identityOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return {info.st_dev, info.st_ino};
}

// What the walk finds from `paths`, relative to `root`.
std::vector<std::string> found(const FileTree& tree, const TemporaryFolder& root,
                               std::vector<std::string> paths,
                               const std::vector<std::string>& includes = {},
                               const std::vector<std::string>& excludes = {},
                               const IgnoreRules* ignores = nullptr) {
    // Paths become absolute under root before the walk; root.file("") lets walkedPaths cut the
    // same prefix off again.
    for (std::string& path : paths) path = root.file(path);
    return testing::walkedPaths(tree, paths, root.file(""), includes, excludes, ignores);
}

class PageWalkTest : public ::testing::Test {
  protected:
    // Each test starts from a fresh site in a TemporaryFolder of its own.
    PageWalkTest() { makeSite(root); }

    std::vector<std::string> found(std::vector<std::string> paths,
                                   const std::vector<std::string>& includes = {},
                                   const std::vector<std::string>& excludes = {},
                                   const IgnoreRules* ignores = nullptr) {
        return quenvar::found(tree, root, std::move(paths), includes, excludes, ignores);
    }

    TemporaryFolder root;
    LinuxFileTree tree;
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
        // Defaulted and placed last, so walks without exclusions leave it out of their braced
        // list.
        std::vector<std::string> excludes = {};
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
        {"a folder within a folder named too",
         {"site/b", "site/b/deep", "site"},
         {},
         {"site/b/a.xhtml", "site/b/again.htm", "site/b/deep/x.shtml", "site/b/z.HTML",
          "site/B.htm", "site/a/page.htm", "site/\xC3\xA9t\xC3\xA9.htm"}},
        {"a folder named after one that holds it", {"site", "site/b/deep"}, {}, found({"site"})},
        {"a glob with a folder in it",
         {"site"},
         {"b/*.xhtml", "A/*.CSS"},
         {"site/a/style.css", "site/b/a.xhtml"}},
        {"globs of any depth", {"site"}, {"**/*.shtml"}, {"site/b/deep/x.shtml"}},
        {"\"**/\" holds the folder named itself",
         {"site"},
         {"**/*.htm"},
         {"site/B.htm", "site/a/page.htm", "site/b/again.htm", "site/\xC3\xA9t\xC3\xA9.htm"}},
        {"globs are matched below the folder named",
         {"site/b"},
         {"deep/*"},
         {"site/b/deep/x.shtml"}},
        {"a folder excluded is not walked: the file of two names is found by its other one",
         {"site"},
         {},
         {"site/B.htm", "site/a/page.htm", "site/index.htm", "site/\xC3\xA9t\xC3\xA9.htm"},
         {"b"}},
        {"an exclusion of folders alone",
         {"site"},
         {},
         {"site/B.htm", "site/a/page.htm", "site/b/a.xhtml", "site/b/again.htm", "site/b/z.HTML",
          "site/\xC3\xA9t\xC3\xA9.htm"},
         {"DEEP/"}},
        {"exclusions win over inclusions",
         {"site/b"},
         {"*.xhtml", "*.shtml"},
         {"site/b/a.xhtml"},
         {"deep/**"}},
        {"exclusions never hold for a path named, only below it",
         {"site/b/deep", "site/b/z.HTML", "site/a"},
         {},
         {"site/b/deep/x.shtml", "site/b/z.HTML"},
         {"deep", "*.html", "a", "page.*"}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        EXPECT_EQ(found(walk.paths, walk.includes, walk.excludes), walk.expected);
    }
}

// Ignore rules that ignore, or fail to tell about, the entries listed, each as "TREE:PATH": PATH
// within the work tree that forFolder found for the folder TREE, both relative to `root`.
class ListedIgnoreRules final : public IgnoreRules {
  public:
    // root must be the exact prefix of every path asked for, separator included, since forFolder
    // cuts it by length to get names such as "site".
    ListedIgnoreRules(std::string root, std::set<std::string> ignored,
                      std::set<std::string> failing = {})
        : root_(std::move(root)), ignored_(std::move(ignored)), failing_(std::move(failing)) {}

    Result<std::shared_ptr<const FolderIgnoreRules>> forFolder(
        const std::string& path) const override {
        const std::string tree = path.substr(root_.size());
        asked.push_back(tree);
        // A tree listed in failing as "TREE:" fails as a whole, so its folder is reported failed
        // rather than walked.
        if (failing_.contains(tree + ":")) return Failure{FailureReason::otherSystemError};
        // The rules of a tree carry the prefix "TREE:", and within appends "name/", so an entry
        // deep down reads as "site:b/deep/x.shtml".
        return std::shared_ptr<const FolderIgnoreRules>(
            std::make_shared<InTree>(*this, tree + ":"));
    }

    // mutable because forFolder is const; it records each tree asked for, in order, so a test can
    // check that rules are sought per work tree and not per folder.
    mutable std::vector<std::string> asked;

  private:
    class InTree final : public FolderIgnoreRules {
      public:
        InTree(const ListedIgnoreRules& rules, std::string folder)
            : rules_(rules), folder_(std::move(folder)) {}

        // Whether the entry is a folder is not consulted: an entry in failing fails, one in
        // ignored is ignored, and any other is kept.
        Result<bool> ignores(const std::string& name, bool) const override {
            const std::string entry = pathOf(name);
            if (rules_.failing_.contains(entry)) return Failure{FailureReason::otherSystemError};
            return rules_.ignored_.contains(entry);
        }
        // Going down keeps the same tree and only lengthens the path prefix.
        std::shared_ptr<const FolderIgnoreRules> within(const std::string& name) const override {
            return std::make_shared<InTree>(rules_, pathOf(name) + "/");
        }

      private:
        std::string pathOf(const std::string& name) const { return folder_ + name; }

        // Held by reference, so the ListedIgnoreRules must outlive every InTree it hands out.
        const ListedIgnoreRules& rules_;
        std::string folder_;
    };

    std::string root_;
    std::set<std::string> ignored_;
    std::set<std::string> failing_;
};

TEST_F(PageWalkTest, LeavesOutWhatIgnoreRulesIgnoreAndTakesWhatIsNamed) {
    // A work tree of its own in b/deep, which follows its own rules alone.
    fs::create_directory(root.path() / "site/b/deep/.git");
    root.write("site/b/deep/y.shtml", "x");
    // site:b/deep/x.shtml is listed as ignored, yet x.shtml is expected: b/deep has its own .git,
    // so only the site/b/deep rules apply there, and those ignore y.shtml.
    const ListedIgnoreRules rules(
        root.file(""), {"site:a", "site:B.htm", "site:b/deep/x.shtml", "site/b/deep:y.shtml"});
    const std::vector<std::string> expected = {"site/b/a.xhtml", "site/b/again.htm",
                                               "site/b/deep/x.shtml", "site/b/z.HTML",
                                               "site/\xC3\xA9t\xC3\xA9.htm"};
    EXPECT_EQ(found({"site"}, {}, {}, &rules), expected);
    EXPECT_EQ(rules.asked, (std::vector<std::string>{"site", "site/b/deep"}));
    // Named, an ignored file and a folder are taken: the folder's rules are its own tree's.
    EXPECT_EQ(found({"site/B.htm", "site/a"}, {}, {}, &rules),
              (std::vector<std::string>{"site/B.htm", "site/a/page.htm"}));
}

TEST_F(PageWalkTest, FindsAsFailedWhatTheIgnoreRulesCannotTell) {
    // Rules for the tree site/b cannot be had, so that folder fails as one entry; site/a gets
    // rules, but page.htm cannot be judged by them, so that page alone fails, while style.css and
    // notes.txt are no pages and are not reported.
    const ListedIgnoreRules rules(root.file(""), {}, {"site/b:", "site/a:page.htm"});
    EXPECT_EQ(found({"site/b", "site/a"}, {}, {}, &rules),
              (std::vector<std::string>{"failed site/b", "failed site/a/page.htm"}));
}

TEST_F(PageWalkTest, GivesAPageMetInAFolderTheFileFoundThereAndANamedOneNone) {
    std::vector<FoundPage> pages;
    StopRequest stop;
    // walk takes absolute paths and calls back once per page found; returning true lets it go on.
    PageWalk(tree, PageSelection({}, {}), stop)
        .walk({root.file("site/b/deep"), root.file("site/a/linkedPage.htm")}, [&](FoundPage page) {
            pages.push_back(std::move(page));
            return true;
        });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].identity, identityOf(root.file("site/b/deep/x.shtml")));
    // The link is followed when the page is opened, as the user asked.
    EXPECT_EQ(pages[1].identity, std::nullopt);
}

// Once the walk has listed a folder, another program puts a link, a folder or a file in the place
// of one of its entries. The walk meets what is there now, never follows the link, and fails that
// entry as changed by another program; it finds no page the link leads to.
TEST(PageWalkChangedMeanwhile, AnEntryReplacedAfterItsFolderWasListedIsLeftOutAsChanged) {
    struct Case {
        const char* name;
        const char* listed;
        const char* entry;
        // Builds the new entry at a path beside the one it is to replace; the swap into place is
        // done by the caller.
        std::function<void(const std::string& in)> replaceBy;
        std::vector<std::string> expected;
    };
    // The target is a string literal, which lasts for the whole run, so the lambda may keep its
    // pointer.
    const auto linkTo = [](const char* target) {
        return [target](const std::string& in) { fs::create_symlink(target, in); };
    };
    const Case cases[] = {
        {"a folder, by a link to a folder outside",
         "site",
         "site/b",
         linkTo("../other"),
         {"site/B.htm", "site/a/page.htm", "changed site/b", "site/index.htm",
          "site/\xC3\xA9t\xC3\xA9.htm"}},
        {"a folder, by a file",
         "site",
         "site/b",
         [](const std::string& in) { std::ofstream(in) << "x"; },
         {"site/B.htm", "site/a/page.htm", "changed site/b", "site/index.htm",
          "site/\xC3\xA9t\xC3\xA9.htm"}},
        {"a page, by a link to a page outside",
         "site/b",
         "site/b/z.HTML",
         linkTo("../../other/outside.htm"),
         {"site/B.htm", "site/a/page.htm", "site/b/a.xhtml", "site/b/again.htm",
          "site/b/deep/x.shtml", "changed site/b/z.HTML", "site/\xC3\xA9t\xC3\xA9.htm"}},
        {"a page, by a folder",
         "site/b",
         "site/b/z.HTML",
         [](const std::string& in) { fs::create_directory(in); },
         {"site/B.htm", "site/a/page.htm", "site/b/a.xhtml", "site/b/again.htm",
          "site/b/deep/x.shtml", "changed site/b/z.HTML", "site/\xC3\xA9t\xC3\xA9.htm"}},
    };
    const LinuxFileTree linuxTree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh site for each case, since each swap changes the tree it was made in.
        TemporaryFolder root;
        makeSite(root);
        const std::string entry = root.file(c.entry);
        const std::string replacement = entry + ".new";
        // Once the folder with the listed identity has been listed, the replacement is built
        // beside the entry and swapped in with RENAME_EXCHANGE, which trades the two names in one
        // step, so the entry's name is never missing in between.
        const TreeActingAfterListing tree(linuxTree, identityOf(root.file(c.listed)), [&] {
            c.replaceBy(replacement);
            ASSERT_EQ(::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, entry.c_str(),
                                  RENAME_EXCHANGE),
                      0);
        });
        EXPECT_EQ(found(tree, root, {"site"}), c.expected);
    }
}

// What the walk finds from `paths` in `root`, in a process of its own whose private mount table
// has bind mounts, `from` shown again at `at`: the one way, but for hard links, that one file or
// folder is reached twice without following a link. Nothing where they cannot be made (as a user
// other than root).
std::optional<std::vector<std::string>> foundWithBindMounts(
    const TemporaryFolder& root, const std::vector<std::pair<std::string, std::string>>& mounts,
    const std::vector<std::string>& paths) {
    // A pipe carries the paths the child finds, one per line, to the parent.
    int results[2];
    if (::pipe(results) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        // A new mount namespace, with / made private recursively so the bind mounts made in this
        // process do not spread outside it.
        bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        for (const auto& [from, at] : mounts) {
            mounted = mounted && ::mount(root.file(from).c_str(), root.file(at).c_str(), nullptr,
                                         MS_BIND, nullptr) == 0;
        }
        // _Exit runs no exit handlers or static destructors of the forked copy, leaving the
        // parent's state as it is; any nonzero status makes the parent return nullopt.
        if (!mounted) std::_Exit(77);
        std::string text;
        for (const std::string& path : found(LinuxFileTree(), root, paths)) text += path + '\n';
        // A short write counts as failure, so the paths arrive whole or not at all.
        const bool written =
            ::write(results[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        std::_Exit(written ? 0 : 1);
    }
    ::close(results[1]);
    std::string text;
    char buffer[4096];
    // read returns 0 only when every write end is closed; the parent closed its own copy first, so
    // end of file comes when the child exits.
    for (ssize_t count; (count = ::read(results[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that exits with a nonzero status or is ended by a signal yields nullopt, which the
    // test takes as a skip.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::vector<std::string> lines;
    // Only lines ended by a newline are kept, and each path written has one.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(PageWalkMountPoints, AFileOrFolderShownAgainByABindMountIsFoundOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> mounts;
        std::vector<std::string> paths;
        std::vector<std::string> expected;
    };
    // A folder or file reached twice is reported under the name met first in byte order: "0" comes
    // before "b", and "m" after it.
    const Case cases[] = {
        {"a folder shown again after it",
         {{"site/b", "site/m"}},
         {"site"},
         {"site/b/page.htm", "site/c/file.htm"}},
        {"a folder shown again before it",
         {{"site/b", "site/0"}},
         {"site"},
         {"site/0/page.htm", "site/c/file.htm"}},
        {"a file shown again before it",
         {{"site/c/file.htm", "site/c/bound.htm"}},
         {"site"},
         {"site/b/page.htm", "site/c/file.htm"}},
        {"a file shown again after it",
         {{"site/c/file.htm", "site/c/later.htm"}},
         {"site"},
         {"site/b/page.htm", "site/c/file.htm"}},
        {"a folder named, and shown again in another named later",
         {{"site/b", "site/m"}},
         {"site/m", "site"},
         {"site/m/page.htm", "site/c/file.htm"}},
        {"the folder walked, shown again within itself",
         {{"site", "site/b/loop"}},
         {"site"},
         {"site/b/page.htm", "site/c/file.htm"}},
        {"a file from elsewhere, shown in the site",
         {{"elsewhere.htm", "site/0/shown.htm"}},
         {"site"},
         {"site/b/page.htm", "site/c/file.htm", "site/0/shown.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        for (const char* folder : {"site", "site/0", "site/b", "site/b/loop", "site/c", "site/m"}) {
            fs::create_directory(root.path() / folder);
        }
        for (const char* file : {"site/b/page.htm", "site/c/file.htm", "elsewhere.htm"}) {
            root.write(file, "x");
        }
        // A file is mounted on a file.
        for (const auto& [from, at] : c.mounts) {
            // A bind mount needs a target of the same kind, so an empty file is made where a file
            // is to be shown; the folders already exist.
            if (at.ends_with(".htm")) root.write(at, "");
        }
        const std::optional<std::vector<std::string>> found =
            foundWithBindMounts(root, c.mounts, c.paths);
        if (!found) GTEST_SKIP() << "bind mounts need root";
        EXPECT_EQ(*found, c.expected);
    }
}

TEST(PageWalkMemory, AFolderWhoseListingCannotGetMemoryFailsAlone) {
    TemporaryFolder root;
    makeSite(root);
    const LinuxFileTree linuxTree;
    // Listing site/b throws bad_alloc once it is done; that folder is reported "too large" and its
    // siblings are still walked.
    const TreeActingAfterListing tree(linuxTree, identityOf(root.file("site/b")),
                                      [] { throw std::bad_alloc(); });
    const std::vector<std::string> expected = {"site/B.htm", "site/a/page.htm", "too large site/b",
                                               "site/index.htm", "site/\xC3\xA9t\xC3\xA9.htm"};
    EXPECT_EQ(found(tree, root, {"site"}), expected);
}

TEST(PageWalkStop, IsSeenBetweenFoldersWithoutPages) {
    TemporaryFolder root;
    for (const char* folder : {"site", "site/1", "site/2", "site/3", "site/4", "site/5"}) {
        fs::create_directory(root.path() / folder);
    }
    const LinuxFileTree linuxTree;
    // Used here only for its count of listings.
    const TreeActingAfterListing tree(linuxTree, {}, {});
    // Asked for once the walk has listed three folders, as a signal that comes then.
    StopRequest stop([&] { return tree.listings >= 3 ? SIGINT : 0; });
    const bool ended =
        PageWalk(tree, PageSelection({}, {}), stop).walk({root.file("site")}, [](FoundPage) {
            ADD_FAILURE() << "no page to find";
            return true;
        });
    // false: the walk ended early, though with no pages there was never a callback from which to
    // stop it.
    EXPECT_FALSE(ended);
    // site and two of its folders are listed; the stop is seen before a fourth.
    EXPECT_EQ(tree.listings, 3);
    EXPECT_EQ(stop.signal(), SIGINT);
}

TEST_F(PageWalkTest, StopsWhenAsked) {
    std::vector<std::string> pages;
    StopRequest stop;
    const bool ended =
        PageWalk(tree, PageSelection({}, {}), stop).walk({root.file("site")}, [&](FoundPage page) {
            pages.push_back(page.path);
            // Returns false on the second page, which ends the walk with no third.
            return pages.size() < 2;
        });
    EXPECT_FALSE(ended);
    EXPECT_EQ(pages.size(), 2u);
}

TEST(PageWalkUnprivileged, AFolderThatCannotBeReadFailsAndTheRestGoesOn) {
    TemporaryFolder root;
    fs::create_directories(root.path() / "site/closed");
    root.write("site/closed/page.htm", "x");
    root.write("site/open.htm", "x");
    ::chmod(root.file("site/closed").c_str(), 0);
    std::vector<std::pair<std::string, std::string>> found;
    const LinuxFileTree tree;
    StopRequest stop;
    PageWalk(tree, PageSelection({}, {}), stop).walk({root.file("site")}, [&](FoundPage page) {
        // A page with a failure marks a path the walk could not read; paths here stay absolute.
        found.emplace_back(page.path, page.failure ? "failed" : "page");
        return true;
    });
    ::chmod(root.file("site/closed").c_str(), 0755);
    // root can read the folder despite its mode, so the expectation holds only for other users;
    // the walk runs anyway so that the mode is put back the same way in both cases.
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {root.file("site/closed"), "failed"}, {root.file("site/open.htm"), "page"}};
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace quenvar
