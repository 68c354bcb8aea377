#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/commandLine.h"
#include "command/pageNames.h"

namespace quenvar {
namespace {

struct CommandLine {
    std::vector<std::string> words;  // after the program's name
    ExitStatus status;               // allDone with arguments, or the status of what is printed
    // What the arguments come to, when they are followed.
    Mode mode = toReferences;
    RunMode runMode = RunMode::convert;
    unsigned jobs = 4;
    std::vector<std::string> includes = {};
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> paths = {};
};

TEST(CommandLine, FollowsTheRulesOfItsArguments) {
    using V = Verbosity;
    constexpr ExitStatus ok = ExitStatus::allDone;
    constexpr ExitStatus wrong = ExitStatus::wrongCommandLine;
    constexpr RunMode convert = RunMode::convert;
    constexpr RunMode check = RunMode::check;
    const CommandLine lines[] = {
        {{"--to-references", "site"}, ok, toReferences, convert, 4, {}, V::normal, {"site"}},
        {{"--to-letters", "a.htm", "b"}, ok, toLetters, convert, 4, {}, V::normal, {"a.htm", "b"}},
        {{"site", "--to-letters", "--check"}, ok, toLetters, check, 4, {}, V::normal, {"site"}},
        {{"--to-letters", "--jobs", "1", "x"}, ok, toLetters, convert, 1, {}, V::normal, {"x"}},
        {{"--to-letters", "--jobs=16", "x"}, ok, toLetters, convert, 16, {}, V::normal, {"x"}},
        {{"--to-references", "--verbose", "x"},
         ok,
         toReferences,
         convert,
         4,
         {},
         V::verbose,
         {"x"}},
        {{"--to-references", "--quiet", "x"}, ok, toReferences, convert, 4, {}, V::quiet, {"x"}},
        // Each --include takes one glob; what follows it is a path again.
        {{"--to-references", "--include", "*.php", "a", "--include=*.asp", "b"},
         ok,
         toReferences,
         convert,
         4,
         {"*.php", "*.asp"},
         V::normal,
         {"a", "b"}},
        // After "--" a name that starts with "-" is a path.
        {{"--to-references", "--", "-odd.htm"},
         ok,
         toReferences,
         convert,
         4,
         {},
         V::normal,
         {"-odd.htm"}},
        {{"--help"}, ok},
        {{"-h", "--to-references"}, ok},
        {{"--version"}, ok},
        {{"site"}, wrong},                                     // no direction
        {{"--to-references", "--to-letters", "site"}, wrong},  // both directions
        {{"--to-references"}, wrong},                          // no path
        {{"--to-references", "--jobs", "0", "x"}, wrong},
        {{"--to-references", "--jobs", "two", "x"}, wrong},
        {{"--to-references", "--jobs", "x"}, wrong},
        {{"--to-references", "--verbose", "--quiet", "x"}, wrong},
        {{"--to-references", "--include"}, wrong},
        {{"--to-references", "--recursive", "x"}, wrong},
        {{"--to-references", "-x", "x"}, wrong},
    };
    for (const CommandLine& line : lines) {
        std::string shown = "quenvar-convert";
        for (const std::string& word : line.words) shown += " " + word;
        SCOPED_TRACE(shown);
        std::vector<std::string> words = {"quenvar-convert"};
        words.insert(words.end(), line.words.begin(), line.words.end());

        const ParsedCommandLine parsed = parseCommandLine(words, 4, "1.2.3");

        EXPECT_EQ(parsed.status, line.status);
        if (line.status == ExitStatus::wrongCommandLine) {
            EXPECT_FALSE(parsed.arguments);
            EXPECT_TRUE(parsed.output.empty());
            EXPECT_TRUE(parsed.error.starts_with("quenvar-convert: ")) << parsed.error;
            EXPECT_NE(parsed.error.find("\nUsage: quenvar-convert --to-references"),
                      std::string::npos);
            continue;
        }
        if (!parsed.arguments) {
            EXPECT_TRUE(parsed.error.empty());
            EXPECT_FALSE(parsed.output.empty());
            continue;
        }
        const Arguments& arguments = *parsed.arguments;
        EXPECT_EQ(arguments.mode, line.mode);
        EXPECT_EQ(arguments.runMode, line.runMode);
        EXPECT_EQ(arguments.jobs, line.jobs);
        EXPECT_EQ(arguments.includes, line.includes);
        EXPECT_EQ(arguments.verbosity, line.verbosity);
        EXPECT_EQ(arguments.paths, line.paths);
    }
}

TEST(CommandLine, ShowsItsVersionAndItsHelp) {
    EXPECT_EQ(parseCommandLine({"quenvar-convert", "--version"}, 1, "1.2.3").output,
              "quenvar-convert 1.2.3\n");
    const std::string help = parseCommandLine({"quenvar-convert", "--help"}, 1, "1.2.3").output;
    for (const char* option : {"--to-references", "--to-letters", "--check", "--jobs N",
                               "--include GLOB", "--verbose", "--quiet", "Exit status"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

struct Name {
    const char* glob;  // nullptr: the usual page names
    const char* name;
    bool matches;
};

TEST(PageNames, TakeTheUsualEndingsInAnyCaseOrTheGlobsGiven) {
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
    };
    for (const Name& name : names) {
        SCOPED_TRACE(std::string(name.glob ? name.glob : "(usual)") + " ~ " + name.name);
        const PageNames pages(name.glob ? std::vector<std::string>{name.glob}
                                        : std::vector<std::string>{});
        EXPECT_EQ(pages.isPage(name.name), name.matches);
    }
    // Globs given replace the usual names.
    EXPECT_FALSE(PageNames({"*.php"}).isPage("index.htm"));
    EXPECT_TRUE(PageNames({"*.php", "*.htm"}).isPage("index.htm"));
}

}  // namespace
}  // namespace quenvar
