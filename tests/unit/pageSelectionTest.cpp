#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/pageSelection.h"
#include "command/pathGlob.h"
#include "platform/pathSeparator.h"

namespace quenvar {
namespace {

// A path below the folder named, its names separated by "/", as the walk gives it to globs.
GlobPath pathOf(std::string_view path) {
    GlobPath names;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('/', start);
        names.push_back(globName(path.substr(start, end - start)));
        if (end == std::string_view::npos) return names;
        start = end + 1;
    }
}

struct Name {
    const char* glob;  // nullptr: the usual page names
    const char* name;
    bool matches;
};

TEST(PageSelection, TakesTheUsualEndingsInAnyCaseOrTheGlobsGiven) {
    const Name names[] = {
        {nullptr, "index.htm", true},
        {nullptr, "index.html", true},
        {nullptr, "page.xhtml", true},
        {nullptr, "page.shtml", true},
        {nullptr, "PAGE.HTM", true},
        {nullptr, "Page.Html", true},
        {nullptr, "\xC3\xA9t\xC3\xA9.htm", true},
        {nullptr, "page.htm.bak", false},
        {nullptr, "page.css", false},
        {nullptr, "htm", false},
        {nullptr, "page.phtml", false},
        {"*.php", "index.php", true},
        {"*.php", "INDEX.PHP", true},
        {"*.php", "index.htm", false},
        {"page?.txt", "page1.txt", true},
        {"page?.txt", "page12.txt", false},
        {"page?.txt", "page\xC3\xA9.txt", true},  // "?" is one character, not one byte
        {"[abc]*", "beta", true},
        {"[abc]*", "delta", false},
        {"[!abc]*", "delta", true},
        {"[^abc]*", "alpha", false},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[]]x", "]x", true},
        {"[x", "[x", true},
        {"*", "anything", true},
        {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybzcd", false},
        {"", "", true},
        {"", "x", false},
        {"caf\xC3\xA9.*", "CAF\xC3\xA9.TXT", true},
        // Bytes that are no well-formed character stand for themselves, one by one.
        {"a", "\xE0\x81\xA1", false},  // an overlong form of "a" is not "a"
        {"?", "\xED\xA0\x80", false},  // a surrogate's three bytes are not one character
        {"???", "\xED\xA0\x80", true},
    };
    for (const Name& name : names) {
        SCOPED_TRACE(std::string(name.glob ? name.glob : "(usual)") + " ~ " + name.name);
        const PageSelection pages(
            name.glob ? std::vector<std::string>{name.glob} : std::vector<std::string>{}, {});
        EXPECT_EQ(pages.isPage(pathOf(name.name)), name.matches);
    }
    // Globs given replace the usual names.
    EXPECT_FALSE(PageSelection({"*.php"}, {}).isPage(pathOf("index.htm")));
    EXPECT_TRUE(PageSelection({"*.php", "*.htm"}, {}).isPage(pathOf("index.htm")));
}

struct PathCase {
    const char* glob;
    const char* path;
    bool isFolder;
    bool matches;
};

TEST(PathGlob, MatchesNamesAtAnyDepthAndPathsFromTheFolderNamed) {
    const PathCase cases[] = {
        // Without "/", the last name alone, at any depth.
        {"*.html", "a.html", false, true},
        {"*.html", "handbook/fr/a.html", false, true},
        {"vendor", "vendor", true, true},
        {"vendor", "site/vendor", true, true},
        {"vendor", "vendor/a.html", false, false},
        // With "/", the whole path from the folder named; "*" and "?" stay within a name.
        {"handbook/*.html", "handbook/a.html", false, true},
        {"handbook/*.html", "HandBook/A.HTML", false, true},
        {"handbook/*.html", "handbook/fr/a.html", false, false},
        {"handbook/*.html", "site/handbook/a.html", false, false},
        {"*/a.html", "x/a.html", false, true},
        {"*/a.html", "x/y/a.html", false, false},
        {"a?b/c", "a/b/c", false, false},
        // "**" stands for any number of folders, none included.
        {"**/*.html", "a.html", false, true},
        {"**/*.html", "x/y/z/a.html", false, true},
        {"**/*.html", "x/y/z/a.htm", false, false},
        {"handbook/**/*.html", "handbook/a.html", false, true},
        {"handbook/**/*.html", "handbook/fr/1/a.html", false, true},
        {"handbook/**/*.html", "other/fr/a.html", false, false},
        {"**/fr/**", "handbook/fr/a.html", false, true},
        {"**/fr/**", "handbook/en/a.html", false, false},
        // "a/**" holds the folder itself, and everything in it.
        {"vendor/**", "vendor", true, true},
        {"vendor/**", "vendor/lib/x.html", false, true},
        {"vendor/**", "site/vendor/x.html", false, false},
        // A "/" first anchors nothing more; one at the end takes folders only.
        {"/vendor", "vendor", true, true},
        {"/vendor", "site/vendor", true, false},
        {"vendor/", "vendor", true, true},
        {"vendor/", "site/vendor", true, true},
        {"vendor/", "vendor", false, false},
        {"a//b", "a/b", false, true},
        {"", "a", false, false},
    };
    for (const PathCase& item : cases) {
        SCOPED_TRACE(std::string(item.glob) + " ~ " + item.path);
        EXPECT_EQ(PathGlob(item.glob).matches(pathOf(item.path), item.isFolder), item.matches);
    }
}

TEST(PathGlob, MatchesManyAnyFoldersOnADeepPathInOnePass) {
    // Tried one way after another, twelve "**" on a path 64 folders deep would take longer than
    // any run: each name of the path is met once for all the ways the glob can be at.
    std::string deep;
    for (int level = 0; level < 64; ++level) deep += "d/";
    std::string manyAnyFolders;
    for (int times = 0; times < 12; ++times) manyAnyFolders += "**/";
    const struct {
        std::string glob;
        std::string path;
        bool matches;
    } cases[] = {
        {manyAnyFolders + "x", deep + "y", false},
        {manyAnyFolders + "x", deep + "x", true},
        {manyAnyFolders + "d/x", deep + "x", true},
        {"**/**/**/**/**/**/**/x", deep + "x/y", false},
        {"**/*d*/**/*d*/**/*d*/**/*d*/**/y", deep + "y", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.glob);
        EXPECT_EQ(PathGlob(item.glob).matches(pathOf(item.path), false), item.matches);
    }
}

TEST(PathGlob, TakesTheSystemsOwnSeparator) {
    // On Windows "\" separates as "/" does; elsewhere it is a character of a name.
    const GlobPath path = pathOf("handbook/a.html");
    EXPECT_EQ(PathGlob("handbook\\*.html").matches(path, false), pathSeparator == '\\');
    EXPECT_EQ(PathGlob("handbook\\*.html").matches({globName("handbook\\a.html")}, false),
              pathSeparator != '\\');
}

TEST(PageSelection, LeavesOutWhatAGlobToExcludeMatchesWhateverIsIncluded) {
    const PageSelection selection({"*.html", "*.txt"}, {"*.min.html", "drafts", "**/old/**"});
    EXPECT_TRUE(selection.isPage(pathOf("index.html")));
    EXPECT_TRUE(selection.isPage(pathOf("notes/a.txt")));
    EXPECT_FALSE(selection.isPage(pathOf("app.min.html")));
    EXPECT_FALSE(selection.isPage(pathOf("x/old/a.html")));
    EXPECT_FALSE(selection.isPage(pathOf("a.css")));
    EXPECT_TRUE(selection.goesInto(pathOf("notes")));
    EXPECT_FALSE(selection.goesInto(pathOf("DRAFTS")));
    EXPECT_FALSE(selection.goesInto(pathOf("site/drafts")));
    EXPECT_FALSE(selection.goesInto(pathOf("x/old")));
    // The usual names, less those excluded.
    const PageSelection usual({}, {"*.shtml"});
    EXPECT_TRUE(usual.isPage(pathOf("a.htm")));
    EXPECT_FALSE(usual.isPage(pathOf("a.shtml")));
}

}  // namespace
}  // namespace quenvar
