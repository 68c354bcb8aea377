/*
 * Tests parseCommandLine against tables of argument words. Each row is put after the program's
 * name, parsed with 4 as the second argument and "1.2.3" as the version, and compared with what it
 * must give. Accepted lines are checked field by field against Arguments. Rejected lines must
 * leave standard output empty, start the error with the program's name and carry the usage. Help
 * and version print on standard output and give no arguments. A second table pins the exact first
 * line of each error, and a third test checks the version line and that the help names every
 * option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/commandLine.h"

namespace quenvar {
namespace {

// One row of the table, filled by position: reordering these fields would pair the rows' values
// with the wrong fields. The fields after status hold what a line gets when it leaves that option
// out, so a row names only the fields up to the last one it changes.
struct CommandLine {
    std::vector<std::string> words;  // after the program's name
    ExitStatus status;               // allDone with arguments, or the status of what is printed
    // What the arguments come to, when they are followed.
    Mode mode = toReferences;
    RunMode runMode = RunMode::convert;
    // Matches the 4 passed to parseCommandLine below; a row without --jobs expects this job count.
    unsigned jobs = 4;
    std::vector<std::string> includes = {};
    Verbosity verbosity = Verbosity::normal;
    std::vector<std::string> paths = {};
    std::vector<std::string> excludes = {};
    // Followed unless --no-ignore is given, as the row with that flag expects disregarded.
    IgnoreFiles ignoreFiles = IgnoreFiles::followed;
    // Stays empty unless --stdin-name sets it.
    std::string stdinName = {};
    // The set expected when --characters is absent.
    CharacterSet characters = CharacterSet::fourteen;
    // Set by --numeric whether it comes before or after --characters, as two rows show.
    bool numeric = false;
};

// Rows for help, version and wrong lines give only words and status. Their other fields keep their
// defaults and are never compared.
TEST(CommandLine, FollowsTheRulesOfItsArguments) {
    using V = Verbosity;
    // Short names keep most rows on one line.
    constexpr ExitStatus ok = ExitStatus::allDone;
    constexpr ExitStatus wrong = ExitStatus::wrongCommandLine;
    constexpr RunMode convert = RunMode::convert;
    constexpr RunMode check = RunMode::check;
    // The rows cover a direction given after a path, and --jobs and --include taking their value
    // as the next word or after "=". A value is the next word even when it starts with "-". "-" is
    // a path for standard input, with or without "--" before it. -h followed by --to-references
    // still gives only the help.
    const CommandLine lines[] = {
        {{"--to-references", "site"}, ok, toReferences, convert, 4, {}, V::normal, {"site"}},
        {{"--to-letters", "a.htm", "b"}, ok, toLetters, convert, 4, {}, V::normal, {"a.htm", "b"}},
        {{"site", "--to-letters", "--check"}, ok, toLetters, check, 4, {}, V::normal, {"site"}},
        // Putting old content back converts nothing: no direction is needed.
        {{"--restore", "a.htm", "b.htm"},
         ok,
         toReferences,
         RunMode::restore,
         4,
         {},
         V::normal,
         {"a.htm", "b.htm"}},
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
         {},
         IgnoreFiles::followed,
         "",
         CharacterSet::french},
        {{"--to-letters", "--characters=all", "--numeric", "x"},
         ok,
         toLetters,
         convert,
         4,
         {},
         V::normal,
         {"x"},
         {},
         IgnoreFiles::followed,
         "",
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
         {},
         IgnoreFiles::followed,
         "",
         CharacterSet::fourteen,
         true},
        // A value is the word after its option, whatever it looks like.
        {{"--to-references", "--include", "-x.htm", "a"},
         ok,
         toReferences,
         convert,
         4,
         {"-x.htm"},
         V::normal,
         {"a"}},
        {{"--to-references", "--exclude", "a/**", "--exclude=*.min.html", "site"},
         ok,
         toReferences,
         convert,
         4,
         {},
         V::normal,
         {"site"},
         {"a/**", "*.min.html"}},
        {{"--to-letters", "--no-ignore", "site"},
         ok,
         toLetters,
         convert,
         4,
         {},
         V::normal,
         {"site"},
         {},
         IgnoreFiles::disregarded},
        {{"--to-references", "-"}, ok, toReferences, convert, 4, {}, V::normal, {"-"}},
        {{"--to-references", "--check", "--stdin-name", "a.xhtml", "-"},
         ok,
         toReferences,
         check,
         4,
         {},
         V::normal,
         {"-"},
         {},
         IgnoreFiles::followed,
         "a.xhtml"},
        {{"--to-references", "--", "-"}, ok, toReferences, convert, 4, {}, V::normal, {"-"}},
        // A path that starts with "/" is a path, on Windows too.
        {{"--to-references", "/site/a.htm"},
         ok,
         toReferences,
         convert,
         4,
         {},
         V::normal,
         {"/site/a.htm"}},
        // A flag given twice is given.
        {{"--to-references", "--check", "--check", "x"},
         ok,
         toReferences,
         check,
         4,
         {},
         V::normal,
         {"x"}},
        {{"--help"}, ok},
        {{"-h", "--to-references"}, ok},
        {{"--version"}, ok},
        {{"site"}, wrong},                                     // no direction
        {{"--to-references", "--to-letters", "site"}, wrong},  // both directions
        {{"--to-references"}, wrong},                          // no path
        {{"--to-references", "--characters", "French", "x"}, wrong},
        {{"--to-references", "--characters", "1", "x"}, wrong},
        {{"--to-references", "--characters", "x"}, wrong},  // the path is taken as the set
        {{"--to-references", "--characters", "all", "--characters", "french", "x"}, wrong},
        {{"--to-references", "--jobs", "0", "x"}, wrong},
        {{"--to-references", "--jobs", "two", "x"}, wrong},
        {{"--to-references", "--jobs", "x"}, wrong},
        {{"--to-references", "--verbose", "--quiet", "x"}, wrong},
        {{"--to-references", "--include"}, wrong},
        {{"--to-references", "--recursive", "x"}, wrong},
        {{"--to-references", "-x", "x"}, wrong},
    };
    for (const CommandLine& line : lines) {
        // The shown command line labels each failing expectation with the row that produced it.
        std::string shown = "quenvar-convert";
        for (const std::string& word : line.words) shown += " " + word;
        SCOPED_TRACE(shown);
        // parseCommandLine takes the program's name as its first word, as in argv, so it is put
        // before the row's words.
        std::vector<std::string> words = {"quenvar-convert"};
        words.insert(words.end(), line.words.begin(), line.words.end());

        const ParsedCommandLine parsed = parseCommandLine(words, 4, "1.2.3");

        EXPECT_EQ(parsed.status, line.status);
        // A wrong line gives no arguments and nothing on standard output. Its error begins with
        // "quenvar-convert: " and includes the usage line.
        if (line.status == ExitStatus::wrongCommandLine) {
            EXPECT_FALSE(parsed.arguments);
            EXPECT_TRUE(parsed.output.empty());
            EXPECT_TRUE(parsed.error.starts_with("quenvar-convert: ")) << parsed.error;
            EXPECT_NE(parsed.error.find("\nUsage: quenvar-convert --to-references"),
                      std::string::npos);
            continue;
        }
        // Not wrong yet without arguments: help or version. These go to standard output with an
        // empty error, and the row says their status.
        if (!parsed.arguments) {
            EXPECT_TRUE(parsed.error.empty());
            EXPECT_FALSE(parsed.output.empty());
            continue;
        }
        // Every field is compared, so a row that leaves a field out asserts its default.
        const Arguments& arguments = *parsed.arguments;
        EXPECT_EQ(arguments.mode, line.mode);
        EXPECT_EQ(arguments.runMode, line.runMode);
        EXPECT_EQ(arguments.jobs, line.jobs);
        EXPECT_EQ(arguments.includes, line.includes);
        EXPECT_EQ(arguments.verbosity, line.verbosity);
        EXPECT_EQ(arguments.paths, line.paths);
        EXPECT_EQ(arguments.excludes, line.excludes);
        EXPECT_EQ(arguments.ignoreFiles, line.ignoreFiles);
        EXPECT_EQ(arguments.stdinName, line.stdinName);
        EXPECT_EQ(arguments.characters, line.characters);
        EXPECT_EQ(arguments.numeric, line.numeric);
    }
}

// Only the first error line is compared exactly; the rest of the error is checked only for its
// closing hint.
struct Mistake {
    std::vector<std::string> words;  // after the program's name
    const char* told;  // the first line of the standard error, after "quenvar-convert: "
};

// Close misspellings of a long option, and -jobs with one dash, get a "did you mean". A word near
// no option, even one that begins like -h, is told to be written as ./word or after "--". Repeated
// options, values on flags, numbers outside 1 to 1024, values too large to hold and empty values
// each get their own message.
TEST(CommandLine, TellsEachMistakeInItsOwnWords) {
    const Mistake mistakes[] = {
        {{"site"}, "--to-references or --to-letters is required"},
        {{"--to-refrences", "site"},
         "unknown option --to-refrences; did you mean --to-references?"},
        {{"--to-references", "--verbse", "x"}, "unknown option --verbse; did you mean --verbose?"},
        {{"--to-references", "--exlcude=a", "x"},
         "unknown option --exlcude=a; did you mean --exclude?"},
        {{"--to-references", "-jobs", "2", "x"}, "unknown option -jobs; did you mean --jobs?"},
        {{"--to-references", "--recursive", "x"},
         "unknown option --recursive; to name a file that begins with -, write ./--recursive or "
         "put it after --"},
        // Never the help, nor its exit status.
        {{"--to-references", "-h.html"},
         "unknown option -h.html; to name a file that begins with -, write ./-h.html or put it "
         "after --"},
        {{"-hq", "--to-references", "x"},
         "unknown option -hq; to name a file that begins with -, write ./-hq or put it after --"},
        {{"--to-references=0", "x"}, "--to-references takes no value"},
        {{"--to-references", "--check=no", "x"}, "--check takes no value"},
        {{"--to-references", "--to-letters", "x"},
         "--to-references and --to-letters exclude each other: give one"},
        {{"--to-references", "--quiet", "--verbose", "x"},
         "--verbose and --quiet exclude each other: give one"},
        {{"--check", "--restore", "x"}, "--check and --restore exclude each other: give one"},
        {{"--restore"},
         "no PATH given: name the pages and folders to convert, or - for standard input"},
        {{"--to-letters", "--characters", "French", "x"},
         "--characters takes fourteen, french or all, not \"French\""},
        {{"--to-letters", "--characters"},
         "--characters takes fourteen, french or all; none is given"},
        {{"--to-letters", "--characters", "all", "--characters=all", "x"},
         "--characters may be given only once"},
        {{"--to-references", "--jobs", "abc", "x"},
         "--jobs takes a whole number from 1 to 1024, not \"abc\""},
        {{"--to-references", "--jobs=0", "x"},
         "--jobs takes a whole number from 1 to 1024, not \"0\""},
        {{"--to-references", "--jobs", "1025", "x"},
         "--jobs takes a whole number from 1 to 1024, not \"1025\""},
        {{"--to-references", "--jobs", "-2", "x"},
         "--jobs takes a whole number from 1 to 1024, not \"-2\""},
        {{"--to-references", "--jobs", "99999999999999999999", "x"},
         "--jobs takes a whole number from 1 to 1024, not \"99999999999999999999\""},
        {{"--to-references", "--jobs"},
         "--jobs takes a whole number from 1 to 1024; none is given"},
        {{"--to-references", "--jobs=", "x"},
         "--jobs takes a whole number from 1 to 1024; none is given"},
        {{"--to-references", "--jobs", "2", "--jobs", "3", "x"}, "--jobs may be given only once"},
        {{"--to-references", "--include"}, "--include takes a glob; none is given"},
        {{"--to-references", "--stdin-name", "", "-"}, "--stdin-name takes a name, not \"\""},
        {{"--to-references", "--stdin-name", "a", "--stdin-name", "b", "-"},
         "--stdin-name may be given only once"},
        {{"--to-references"},
         "no PATH given: name the pages and folders to convert, or - for standard input"},
        {{"--to-references", "--"},
         "no PATH given: name the pages and folders to convert, or - for standard input"},
        {{"--to-references", "-", "site"}, "- (standard input) must be the only PATH"},
        {{"--to-references", "--stdin-name", "a.html", "site"},
         "--stdin-name names standard input, which is read only when - is the only PATH"},
    };
    for (const Mistake& mistake : mistakes) {
        std::string shown = "quenvar-convert";
        for (const std::string& word : mistake.words) shown += " " + word;
        SCOPED_TRACE(shown);
        std::vector<std::string> words = {"quenvar-convert"};
        words.insert(words.end(), mistake.words.begin(), mistake.words.end());

        const ParsedCommandLine parsed = parseCommandLine(words, 4, "1.2.3");

        EXPECT_EQ(parsed.status, ExitStatus::wrongCommandLine);
        EXPECT_TRUE(parsed.output.empty());
        // Only the text before the first newline is compared. If there is no newline, find gives
        // npos and substr takes the whole error.
        EXPECT_EQ(parsed.error.substr(0, parsed.error.find('\n')),
                  "quenvar-convert: " + std::string(mistake.told));
        // Every mistake ends with the same hint to run --help.
        EXPECT_TRUE(parsed.error.ends_with("Try 'quenvar-convert --help' for more.\n"));
    }
}

// The version line is the program's name and the version passed in. The help is checked only for
// holding each option with its value word, the three set names and the exit status section, not
// for its layout.
TEST(CommandLine, ShowsItsVersionAndItsHelp) {
    EXPECT_EQ(parseCommandLine({"quenvar-convert", "--version"}, 1, "1.2.3").output,
              "quenvar-convert 1.2.3\n");
    const std::string help = parseCommandLine({"quenvar-convert", "--help"}, 1, "1.2.3").output;
    for (const char* option :
         {"--to-references", "--to-letters", "--characters SET", "fourteen", "french", "all",
          "--numeric", "--check", "--jobs N", "--include GLOB", "--exclude GLOB", "--no-ignore",
          "--stdin-name NAME", "--verbose", "--quiet", "--restore", "Exit status"}) {
        // The option is streamed so a failure names the text that is missing from the help.
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace quenvar
