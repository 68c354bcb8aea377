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
    CharacterSet characters = CharacterSet::fourteen;
    bool numeric = false;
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
        // A set of characters by its word; numbers by a flag.
        {{"--to-references", "--characters", "french", "x"},
         ok,
         toReferences,
         convert,
         4,
         {},
         V::normal,
         {"x"},
         CharacterSet::french},
        {{"--to-letters", "--characters=all", "--numeric", "x"},
         ok,
         toLetters,
         convert,
         4,
         {},
         V::normal,
         {"x"},
         CharacterSet::all,
         true},
        {{"--to-letters", "--numeric", "--characters", "fourteen", "x"},
         ok,
         toLetters,
         convert,
         4,
         {},
         V::normal,
         {"x"},
         CharacterSet::fourteen,
         true},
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
        {{"--to-references", "--characters", "French", "x"}, wrong},
        {{"--to-references", "--characters", "1", "x"}, wrong},
        {{"--to-references", "--characters", "x"}, wrong},  // the path is taken as the set
        {{"--to-references", "--characters", "all", "--characters", "french", "x"}, wrong},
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
        EXPECT_EQ(arguments.characters, line.characters);
        EXPECT_EQ(arguments.numeric, line.numeric);
    }
}

TEST(CommandLine, NamesTheSetsOfCharactersWhenTheWordIsWrong) {
    const ParsedCommandLine parsed = parseCommandLine(
        {"quenvar-convert", "--to-letters", "--characters", "French", "x"}, 1, "1.2.3");
    EXPECT_TRUE(parsed.error.starts_with(
        "quenvar-convert: --characters: 'French' is not fourteen, french or all\n"))
        << parsed.error;
}

TEST(CommandLine, ShowsItsVersionAndItsHelp) {
    EXPECT_EQ(parseCommandLine({"quenvar-convert", "--version"}, 1, "1.2.3").output,
              "quenvar-convert 1.2.3\n");
    const std::string help = parseCommandLine({"quenvar-convert", "--help"}, 1, "1.2.3").output;
    for (const char* option : {"--to-references", "--to-letters", "--characters SET", "fourteen",
                               "french", "all", "--numeric", "--check", "--jobs N",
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
        // Bytes that are no well-formed character stand for themselves, one by one.
        {"a", "\xE0\x81\xA1", false},  // an overlong form of "a" is not "a"
        {"?", "\xED\xA0\x80", false},  // a surrogate's three bytes are not one character
        {"???", "\xED\xA0\x80", true},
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
