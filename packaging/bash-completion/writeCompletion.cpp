// Writes quenvar-convert's bash completion from its template, with the command's own options:
//   writeCompletion TEMPLATE COMPLETION
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "command/options.h"

namespace {

// Puts `words` in the place of `name` in `text`; false if `text` has no such place.
bool fillIn(std::string& text, std::string_view name, const std::string& words) {
    const std::size_t at = text.find(name);
    if (at == std::string::npos) return false;
    text.replace(at, name.size(), words);
    return true;
}

// The completion's case arm for `option`: what it leaves no room for once given, itself and its
// rivals, or nothing at all where it may be given again.
std::string exclusionOf(const quenvar::Option& option) {
    std::string arm = "        " + std::string(option.name) + ") ";
    if (std::holds_alternative<quenvar::EachValue>(option.effect)) return arm + "return ;;\n";
    arm += "set --";
    for (const quenvar::Option& other : quenvar::options) {
        if (&other == &option || quenvar::areRivals(option, other)) {
            arm += " " + std::string(other.name);
        }
    }
    return arm + " ;;\n";
}

// The completion's case arm for an option that takes one of a few words: those words.
template <typename T>
std::string wordsOf(const quenvar::Option& option, const quenvar::OneOfWords<T>& oneOf) {
    std::string words;
    for (const quenvar::Word<T>& word : oneOf.words) {
        words += (words.empty() ? "" : " ") + std::string(word.word);
    }
    return "        " + std::string(option.name) +
           ")\n"
           "            mapfile -t COMPREPLY < <(compgen -W \"" +
           words +
           "\" -- \"$cur\")\n"
           "            return\n"
           "            ;;\n";
}
std::string wordsOf(const quenvar::Option&, const auto&) { return ""; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: writeCompletion TEMPLATE COMPLETION\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();

    std::string names;
    std::string withWords;
    std::string withValues;
    std::string exclusions;
    for (const quenvar::Option& option : quenvar::options) {
        names += (names.empty() ? "" : " ") + std::string(option.name);
        const std::string words =
            std::visit([&](const auto& effect) { return wordsOf(option, effect); }, option.effect);
        withWords += words;
        if (!option.value.empty() && words.empty()) {
            withValues += (withValues.empty() ? "" : "|") + std::string(option.name);
        }
        exclusions += exclusionOf(option);
    }
    // The template's own line ends the last arm.
    exclusions.pop_back();
    withWords.pop_back();
    if (!in || !fillIn(text, "@OPTIONS@", names) ||
        !fillIn(text, "@OPTIONS_WITH_WORDS@", withWords) ||
        !fillIn(text, "@OPTIONS_WITH_VALUES@", withValues) ||
        !fillIn(text, "@EXCLUSIONS@", exclusions)) {
        std::fprintf(stderr, "writeCompletion: %s is not the completion's template\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    return out ? 0 : 1;
}
