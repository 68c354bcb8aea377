#include "command/commandTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "conversion/reasonText.h"

namespace quenvar::commandTexts {
namespace {

// The widest a line of the usage may be.
constexpr std::size_t lineWidth = 80;

// A line of the command's own, after its name, as a command's messages begin.
std::string line(std::string_view text) {
    return std::string(programName) + ": " + std::string(text) + "\n";
}

std::string pages(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// "--jobs N", or the name alone for a flag.
std::string nameAndValue(const Option& option) {
    std::string text(option.name);
    if (!option.value.empty()) text += " " + std::string(option.value);
    return text;
}

// One way to call the command: its words after "Usage: " or as far in, wrapped under the first
// word after the program's name.
std::string synopsis(bool first, const std::vector<std::string>& words) {
    const std::string start = std::string(first ? "Usage: " : "       ") + std::string(programName);
    const std::string indent(start.size() + 1, ' ');
    std::string text = start;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && text.size() - lineStart + 1 + words[i].size() > lineWidth) {
            text += "\n";
            lineStart = text.size();
            text += indent;
        } else {
            text += " ";
        }
        text += words[i];
    }
    return text + "\n";
}

// Each option the command runs with, in brackets: "[--jobs N]", "[--include GLOB]..."; the
// choices of one field together ("[--verbose | --quiet]"), where the first of them stands.
std::vector<std::string> optionalWords() {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const Option& option = options[i];
        if (isRequiredChoice(option) || showsInstead(option)) continue;
        const auto rivalOf = [&](const Option& other) { return areRivals(other, option); };
        if (std::any_of(options.begin(), options.begin() + i, rivalOf)) continue;
        std::string word = "[" + nameAndValue(option);
        for (std::size_t later = i + 1; later < options.size(); ++later) {
            if (areRivals(options[later], option)) word += " | " + std::string(options[later].name);
        }
        word += "]";
        if (std::holds_alternative<EachValue>(option.effect)) word += "...";
        words.push_back(word);
    }
    return words;
}

// The options' lines: the names and the value, then the help, each beside the others.
std::string optionLines() {
    const auto left = [](const Option& option) {
        const std::string shortName(option.shortName);
        return (shortName.empty() ? "" : shortName + ", ") + nameAndValue(option);
    };
    std::size_t width = 0;
    for (const Option& option : options) width = std::max(width, left(option).size());
    const std::string indent(2 + width + 2, ' ');
    std::string text;
    for (const Option& option : options) {
        const std::string names = left(option);
        text += "  " + names + std::string(width + 2 - names.size(), ' ');
        for (const char c : option.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += "\n";
    }
    return text;
}

// What the value of an option must be: "a whole number from 1 to 1024", "fourteen, french or
// all", "a glob".
std::string valueRule(const Option& option) {
    if (const auto* number = std::get_if<Number>(&option.effect)) {
        return "a whole number from " + std::to_string(number->lowest) + " to " +
               std::to_string(number->highest);
    }
    if (const auto* oneOf = std::get_if<OneOfWords<CharacterSet>>(&option.effect)) {
        std::string words;
        for (std::size_t i = 0; i < oneOf->words.size(); ++i) {
            if (i > 0) words += i + 1 == oneOf->words.size() ? " or " : ", ";
            words += oneOf->words[i].word;
        }
        return words;
    }
    std::string value(option.value);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "a " + value;
}

// ", 2 binary files passed by" after `separator`; nothing where there were none.
std::string binaryPassedBy(std::size_t count, std::string_view separator) {
    if (count == 0) return "";
    return std::string(separator) + std::to_string(count) +
           (count == 1 ? " binary file" : " binary files") + " passed by";
}

}  // namespace

std::string usage() {
    std::size_t choiceWidth = 0;
    for (const Option& option : options) {
        if (isRequiredChoice(option)) choiceWidth = std::max(choiceWidth, option.name.size());
    }
    const std::vector<std::string> rest = optionalWords();
    std::string text;
    for (const Option& option : options) {
        if (!isRequiredChoice(option)) continue;
        std::string choice(option.name);
        choice.resize(choiceWidth, ' ');
        std::vector<std::string> words = {choice};
        words.insert(words.end(), rest.begin(), rest.end());
        words.push_back(std::string(pathsName) + "...");
        text += synopsis(text.empty(), words);
    }
    std::string instead;
    for (const Option& option : options) {
        if (!showsInstead(option)) continue;
        instead += (instead.empty() ? "" : " | ") + std::string(option.name);
    }
    return text + synopsis(text.empty(), {instead});
}

std::string help() {
    return usage() + "\n" + std::string(description) + "\n" + optionLines() + "\n" +
           std::string(exitStatuses);
}

std::string version(std::string_view number) {
    return std::string(programName) + " " + std::string(number);
}

std::string wrongCommandLine(std::string_view problem) {
    return line(problem) + usage() + "Try '" + std::string(programName) + " --help' for more.\n";
}

std::string unknownOption(std::string_view word, std::optional<std::string_view> nearest) {
    const std::string unknown = "unknown option " + std::string(word);
    if (nearest) return unknown + "; did you mean " + std::string(*nearest) + "?";
    return unknown + "; to name a file that begins with -, write ./" + std::string(word) +
           " or put it after --";
}

std::string takesNoValue(const Option& flag) { return std::string(flag.name) + " takes no value"; }

std::string valueMissing(const Option& option) {
    return std::string(option.name) + " takes " + valueRule(option) + "; none is given";
}

std::string valueWrong(const Option& option, std::string_view value) {
    return std::string(option.name) + " takes " + valueRule(option) + ", not \"" +
           std::string(value) + "\"";
}

std::string givenTwice(const Option& option) {
    return std::string(option.name) + " may be given only once";
}

std::string choiceMissing(const std::vector<const Option*>& choices) {
    std::string names;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) names += i + 1 == choices.size() ? " or " : ", ";
        names += choices[i]->name;
    }
    return names + " is required";
}

std::string choicesTogether(const Option& first, const Option& second) {
    return std::string(first.name) + " and " + std::string(second.name) +
           " exclude each other: give one";
}

std::string noPaths() {
    return "no " + std::string(pathsName) +
           " given: name the pages and folders to convert, or - for standard input";
}

std::string standardInputNotAlone() {
    return "- (standard input) must be the only " + std::string(pathsName);
}

std::string stdinNameWithoutStandardInput() {
    return "--stdin-name names standard input, which is read only when - is the only " +
           std::string(pathsName);
}

std::string failureLine(Phase phase, std::string_view path, const Failure& failure) {
    std::string text =
        line((phase == Phase::reading ? "error while reading " : "error while writing ") +
             std::string(path) + ": " + reasonText(failure));
    if (failure.reason == FailureReason::xmlWithoutNames) {
        text += line("--numeric writes decimal references (&#233;), which need no DOCTYPE.");
    }
    return text;
}

std::string restoredLine(std::string_view path, std::string_view kept) {
    std::string text = "put back the old content of " + std::string(path);
    if (!kept.empty()) text += "; what it held is kept in " + std::string(kept);
    return line(text);
}

std::string notRestoredLine(std::string_view path, std::string_view reason) {
    return line("cannot put back the old content of " + std::string(path) + ": " +
                std::string(reason));
}

std::string noPagesFound(const std::vector<std::string>& paths, std::size_t binaryFiles) {
    std::string text = "no pages found in ";
    for (std::size_t i = 0; i < paths.size(); ++i) text += (i > 0 ? ", " : "") + paths[i];
    return line(text + binaryPassedBy(binaryFiles, "; "));
}

std::string outputLost() { return line("the output cannot be written; stopped."); }

std::string lackOfMemory() { return line("the memory available is not enough to go on; stopped."); }

std::string stillFinishingInPlace() {
    return line(
        "a page is being rewritten where it stands; the command ends as soon as it is whole.");
}

std::string summary(const Counts& counts, RunMode runMode, bool stopped, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    const std::string binary = binaryPassedBy(counts.binary, ", ");
    return line((stopped ? "stopped; " : "") + pages(counts.changed) +
                (runMode == RunMode::check ? " to convert, " : " converted, ") +
                std::to_string(counts.unchanged) + " unchanged, " + std::to_string(counts.failed) +
                " failed" + binary + ", in " + time);
}

std::string progress(std::size_t done, std::size_t total) {
    constexpr std::size_t width = 30;
    const std::size_t filled = total == 0 ? width : std::min(width, done * width / total);
    return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] " +
           std::to_string(done) + " of " + pages(total);
}

}  // namespace quenvar::commandTexts
