#include "command/commandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstddef>

#include "command/commandTexts.h"
#include "command/commandWords.h"
#include "command/options.h"

namespace quenvar {
namespace {

// A whole number written in decimal digits alone, from `lowest` to `highest`.
std::optional<unsigned> wholeNumber(std::string_view text, unsigned lowest, unsigned highest) {
    if (text.empty()) return std::nullopt;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > highest) return std::nullopt;
    }
    if (value < lowest) return std::nullopt;
    return static_cast<unsigned>(value);
}

// CLI11 set up from the table of options, row by row, and the arguments it reads into. CLI11
// splits the words into options, their values and paths; whether they make sense together is
// checked here, so that each mistake is told in the command's own words.
class Parser {
  public:
    Parser(unsigned cores, std::string_view version) : version_(version) {
        arguments_.jobs = cores;
        // On Windows CLI11 would take a path such as /site/page.htm for an option.
        app_.allow_windows_style_options(false);
        for (std::size_t row = 0; row < options.size(); ++row) {
            std::visit([&](const auto& effect) { add(row, effect); }, options[row].effect);
        }
        app_.add_option(std::string(pathsName), arguments_.paths);
    }

    ParsedCommandLine parse(const std::vector<std::string>& words) {
        if (const std::optional<std::string> mistake = misreadWord(words)) return wrong(*mistake);
        std::vector<const char*> argv;
        for (const std::string& word : words) argv.push_back(word.c_str());
        ParsedCommandLine parsed;
        try {
            app_.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::CallForHelp&) {
            parsed.output = commandTexts::help();
            return parsed;
        } catch (const CLI::CallForVersion&) {
            parsed.output = commandTexts::version(version_) + "\n";
            return parsed;
        } catch (const CLI::ParseError& error) {
            return wrong(error.what());
        }
        for (std::size_t row = 0; row < options.size(); ++row) {
            const std::optional<std::string> mistake = std::visit(
                [&](const auto& effect) { return take(row, effect); }, options[row].effect);
            if (mistake) return wrong(*mistake);
        }
        if (const std::optional<std::string> mistake = pathsMistake()) return wrong(*mistake);
        parsed.arguments = std::move(arguments_);
        return parsed;
    }

  private:
    static ParsedCommandLine wrong(std::string_view mistake) {
        ParsedCommandLine parsed;
        parsed.error = commandTexts::wrongCommandLine(mistake);
        parsed.status = ExitStatus::wrongCommandLine;
        return parsed;
    }

    template <typename T>
    void add(std::size_t row, const Choice<T>&) {
        app_.add_flag(names(row), given_[row]);
    }
    void add(std::size_t row, const Number&) { addValues(row, values_[row]); }
    void add(std::size_t row, const EachValue& each) { addValues(row, arguments_.*each.field); }
    void add(std::size_t row, const Text&) { addValues(row, values_[row]); }
    template <typename T>
    void add(std::size_t row, const OneOfWords<T>&) {
        addValues(row, values_[row]);
    }
    void add(std::size_t row, ShowHelp) { app_.set_help_flag(names(row)); }
    void add(std::size_t row, ShowVersion) {
        app_.set_version_flag(names(row), commandTexts::version(version_));
    }

    // One value after each use, so that the paths after it stay paths; every use kept, so that
    // an option given twice where once is meant can be told.
    void addValues(std::size_t row, std::vector<std::string>& values) {
        app_.add_option(names(row), values)
            ->type_name(std::string(options[row].value))
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // The names CLI11 knows an option by: "-h,--help".
    static std::string names(std::size_t row) {
        const Option& option = options[row];
        const std::string name(option.name);
        return option.shortName.empty() ? name : std::string(option.shortName) + "," + name;
    }

    // Takes what the option at `row` was given into the arguments; what is wrong with it, if
    // anything. The choices of one field are judged together, at the first of them: one at most
    // may be given, and one must be where the field is required.
    template <typename T>
    std::optional<std::string> take(std::size_t row, const Choice<T>& choice) {
        for (std::size_t earlier = 0; earlier < row; ++earlier) {
            if (areRivals(options[earlier], options[row])) return std::nullopt;
        }
        std::vector<const Option*> field;
        const Option* chosen = nullptr;
        for (std::size_t other = row; other < options.size(); ++other) {
            if (other != row && !areRivals(options[other], options[row])) continue;
            field.push_back(&options[other]);
            if (!given_[other]) continue;
            if (chosen) return commandTexts::choicesTogether(*chosen, options[other]);
            chosen = &options[other];
        }
        if (chosen) {
            const Choice<T>& given = std::get<Choice<T>>(chosen->effect);
            arguments_.*given.field = given.value;
        } else if (choice.presence == Presence::required && !puttingBack()) {
            return commandTexts::choiceMissing(field);
        }
        return std::nullopt;
    }

    // Whether the command puts old content back (--restore), which converts nothing: no
    // direction is needed.
    bool puttingBack() const {
        for (std::size_t row = 0; row < options.size(); ++row) {
            const auto* choice = std::get_if<Choice<RunMode>>(&options[row].effect);
            if (given_[row] && choice && choice->value == RunMode::restore) return true;
        }
        return false;
    }

    std::optional<std::string> take(std::size_t row, const Number& number) {
        const std::vector<std::string>& values = values_[row];
        if (values.size() > 1) return commandTexts::givenTwice(options[row]);
        if (values.empty()) return std::nullopt;
        const std::optional<unsigned> value =
            wholeNumber(values.front(), number.lowest, number.highest);
        if (!value) return commandTexts::valueWrong(options[row], values.front());
        arguments_.*number.field = *value;
        return std::nullopt;
    }

    std::optional<std::string> take(std::size_t row, const Text& text) {
        const std::vector<std::string>& values = values_[row];
        if (values.size() > 1) return commandTexts::givenTwice(options[row]);
        if (values.empty()) return std::nullopt;
        if (values.front().empty()) return commandTexts::valueWrong(options[row], "");
        arguments_.*text.field = values.front();
        return std::nullopt;
    }

    // One of the words, which sets the field to the value it names.
    template <typename T>
    std::optional<std::string> take(std::size_t row, const OneOfWords<T>& oneOf) {
        const std::vector<std::string>& values = values_[row];
        if (values.size() > 1) return commandTexts::givenTwice(options[row]);
        if (values.empty()) return std::nullopt;
        const auto word = std::ranges::find(oneOf.words, values.front(), &Word<T>::word);
        if (word == oneOf.words.end())
            return commandTexts::valueWrong(options[row], values.front());
        arguments_.*oneOf.field = word->value;
        return std::nullopt;
    }

    // Read by CLI11 straight into the arguments, or shown instead.
    std::optional<std::string> take(std::size_t, const auto&) { return std::nullopt; }

    std::optional<std::string> pathsMistake() const {
        const std::vector<std::string>& paths = arguments_.paths;
        if (paths.empty()) return commandTexts::noPaths();
        if (paths.size() > 1 &&
            std::find(paths.begin(), paths.end(), standardInputPath) != paths.end()) {
            return commandTexts::standardInputNotAlone();
        }
        if (!arguments_.stdinName.empty() && !arguments_.filters()) {
            return commandTexts::stdinNameWithoutStandardInput();
        }
        return std::nullopt;
    }

    std::string_view version_;
    Arguments arguments_;
    // The help is the command's own text, made from the same table.
    CLI::App app_{"", std::string(commandTexts::programName)};
    // For each flag, whether it was given.
    std::array<bool, options.size()> given_{};
    // For each option that takes one value, every value it was given.
    std::array<std::vector<std::string>, options.size()> values_{};
};

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores,
                                   std::string_view version) {
    return Parser(cores, version).parse(words);
}

}  // namespace quenvar
