#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command/arguments.h"

// The command's options, each said once: the command line is read, and the usage, the help and
// the bash completion are written, from this table.
namespace quenvar {

// Whether one of the choices of a field must be given.
enum class Presence { optional, required };

// A flag that sets a field of the arguments to a value. The flags of one field exclude one
// another; where the field is required, exactly one of them must be given.
template <typename T>
struct Choice {
    T Arguments::*field;
    T value;
    Presence presence = Presence::optional;
};

// A value named by one of a few words: "--characters french".
template <typename T>
struct Word {
    std::string_view word;
    T value;
};
template <typename T>
struct OneOfWords {
    T Arguments::*field;
    std::span<const Word<T>> words;
};

// A whole number from `lowest` to `highest`.
struct Number {
    unsigned Arguments::*field;
    unsigned lowest;
    unsigned highest;
};

// A value after each use of the option, all of them kept.
struct EachValue {
    std::vector<std::string> Arguments::*field;
};

// A text that is not empty, given once.
struct Text {
    std::string Arguments::*field;
};

// Shows the help, or the version, instead of running.
struct ShowHelp {};
struct ShowVersion {};

using OptionEffect = std::variant<Choice<Mode>, Choice<RunMode>, Choice<IgnoreFiles>,
                                  Choice<Verbosity>, Choice<bool>, OneOfWords<CharacterSet>, Number,
                                  EachValue, Text, ShowHelp, ShowVersion>;

struct Option {
    std::string_view name;   // as typed: "--jobs"
    std::string_view value;  // what its value is called, or nothing for a flag
    std::string_view help;   // its line in the help; after a "\n", more below it
    OptionEffect effect;
    std::string_view shortName = {};  // a one-letter name beside it: "-h"
};

// The sets of characters, by the words that name them.
inline constexpr std::array<Word<CharacterSet>, 3> characterSetWords = {{
    {"fourteen", CharacterSet::fourteen},
    {"french", CharacterSet::french},
    {"all", CharacterSet::all},
}};

// In the order the help lists them.
inline constexpr std::array options = {
    Option{"--to-references", "", "letters become references (the window's To unicode)",
           Choice<Mode>{&Arguments::mode, toReferences, Presence::required}},
    Option{"--to-letters", "", "references become letters (the window's To accent)",
           Choice<Mode>{&Arguments::mode, toLetters, Presence::required}},
    Option{"--characters", "SET",
           "the characters converted: fourteen, the window's letters\n"
           "(the default); french, the 47 letters and signs of French\n"
           "(\xC3\x89 \xC3\xA7 \xC5\x93 \xC2\xAB \xE2\x80\x99 \xE2\x80\x94 \xE2\x82\xAC ...); "
           "all, every character outside ASCII,\n"
           "by its HTML 4 name where it has one, else by number",
           OneOfWords<CharacterSet>{&Arguments::characters, characterSetWords}},
    Option{"--numeric", "",
           "write decimal references (&#233;) rather than names; with\n"
           "fourteen, read them too (french and all always do)",
           Choice<bool>{&Arguments::numeric, true}},
    Option{"--check", "", "rewrite nothing: list the pages that would change",
           Choice<RunMode>{&Arguments::runMode, RunMode::check}},
    Option{"--restore", "",
           "convert nothing: put back the old content of each PATH, a\n"
           "page whose rewrite where it stands was cut short; what the\n"
           "page holds is kept beside it, unless it is as the cut left it",
           Choice<RunMode>{&Arguments::runMode, RunMode::restore}},
    Option{"--jobs", "N", "convert N pages at a time (default: one per core)",
           Number{&Arguments::jobs, 1, 1024}},
    Option{"--include", "GLOB",
           "in folders, take the files that match GLOB instead of the\n"
           "usual page names; may be given again",
           EachValue{&Arguments::includes}},
    Option{"--exclude", "GLOB",
           "leave out the files and folders that match GLOB, and what\n"
           "is in such a folder; may be given again",
           EachValue{&Arguments::excludes}},
    Option{"--no-ignore", "", "take also what git ignores in a work tree",
           Choice<IgnoreFiles>{&Arguments::ignoreFiles, IgnoreFiles::disregarded}},
    Option{"--stdin-name", "NAME",
           "call the page read from standard input (PATH -) NAME, in\n"
           "messages and where a page's name matters (a.xhtml is XML)",
           Text{&Arguments::stdinName}},
    Option{"--verbose", "", "list each page converted",
           Choice<Verbosity>{&Arguments::verbosity, Verbosity::verbose}},
    Option{"--null", "",
           "end each page listed with a NUL rather than a new line,\n"
           "so that any name is read back whole",
           Choice<bool>{&Arguments::nulSeparated, true}, "-z"},
    Option{"--quiet", "", "write no summary at the end",
           Choice<Verbosity>{&Arguments::verbosity, Verbosity::quiet}},
    Option{"--help", "", "show this help", ShowHelp{}, "-h"},
    Option{"--version", "", "show the version", ShowVersion{}},
};

// What the operands are called: the pages and folders to convert, one or more.
inline constexpr std::string_view pathsName = "PATH";

// Whether two options are choices for the same field, which exclude one another.
template <typename T>
constexpr bool rivalEffects(const Choice<T>& a, const Choice<T>& b) {
    return a.field == b.field;
}
constexpr bool rivalEffects(const auto&, const auto&) { return false; }
inline bool areRivals(const Option& a, const Option& b) {
    return std::visit([](const auto& x, const auto& y) { return rivalEffects(x, y); }, a.effect,
                      b.effect);
}

template <typename T>
constexpr bool isRequiredChoice(const Choice<T>& choice) {
    return choice.presence == Presence::required;
}
constexpr bool isRequiredChoice(const auto&) { return false; }
inline bool isRequiredChoice(const Option& option) {
    return std::visit([](const auto& effect) { return isRequiredChoice(effect); }, option.effect);
}

// Whether the option shows something instead of running: the help or the version.
inline bool showsInstead(const Option& option) {
    return std::holds_alternative<ShowHelp>(option.effect) ||
           std::holds_alternative<ShowVersion>(option.effect);
}

}  // namespace quenvar
