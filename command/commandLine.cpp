#include "command/commandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstddef>

#include "command/commandTexts.h"
#include "command/options.h"

namespace quenvar {
namespace {

// CLI11 set up from the table of options, row by row, and the arguments it reads into.
class Parser {
  public:
    Parser(unsigned cores, std::string_view version) : version_(version) {
        arguments_.jobs = cores;
        for (std::size_t row = 0; row < options.size(); ++row) {
            added_[row] = std::visit([&](const auto& effect) { return add(row, effect); },
                                     options[row].effect);
        }
        if (requiredChoices_) requiredChoices_->require_option(1);
        app_.add_option(std::string(pathsName), arguments_.paths)->required();
    }

    ParsedCommandLine parse(const std::vector<std::string>& words) {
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
            parsed.error = commandTexts::wrongCommandLine(error.what());
            parsed.status = ExitStatus::wrongCommandLine;
            return parsed;
        }
        // A required choice given as false ("--to-references=0") still counts as the one given:
        // its field then keeps the last choice, as it always has.
        for (const Option& option : options) {
            if (isRequiredChoice(option)) choose(option);
        }
        for (std::size_t row = 0; row < options.size(); ++row) {
            if (given_[row]) choose(options[row]);
        }
        parsed.arguments = std::move(arguments_);
        return parsed;
    }

  private:
    template <typename T>
    CLI::Option* add(std::size_t row, const Choice<T>& choice) {
        if (choice.presence == Presence::required) {
            if (!requiredChoices_) requiredChoices_ = app_.add_option_group("Direction");
            return requiredChoices_->add_flag(names(row), given_[row]);
        }
        CLI::Option* flag = app_.add_flag(names(row), given_[row]);
        for (std::size_t earlier = 0; earlier < row; ++earlier) {
            if (areRivals(options[earlier], options[row])) flag->excludes(added_[earlier]);
        }
        return flag;
    }

    CLI::Option* add(std::size_t row, const Number& number) {
        return app_.add_option(names(row), arguments_.*number.field)
            ->type_name(std::string(options[row].value))
            ->check(CLI::Range(number.lowest, number.highest));
    }

    // One value after each use, so that the paths after it stay paths.
    CLI::Option* add(std::size_t row, const EachValue& each) {
        return app_.add_option(names(row), arguments_.*each.field)
            ->type_name(std::string(options[row].value))
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    CLI::Option* add(std::size_t row, ShowHelp) { return app_.set_help_flag(names(row)); }

    CLI::Option* add(std::size_t row, ShowVersion) {
        return app_.set_version_flag(names(row), commandTexts::version(version_));
    }

    // The names CLI11 knows an option by: "-h,--help".
    static std::string names(std::size_t row) {
        const Option& option = options[row];
        const std::string name(option.name);
        return option.shortName.empty() ? name : std::string(option.shortName) + "," + name;
    }

    // Sets the field that the option chooses a value of; an option that is no choice sets none.
    void choose(const Option& option) {
        std::visit([&](const auto& effect) { setChoice(effect); }, option.effect);
    }
    template <typename T>
    void setChoice(const Choice<T>& choice) {
        arguments_.*choice.field = choice.value;
    }
    void setChoice(const auto&) {}

    std::string_view version_;
    Arguments arguments_;
    // The help is the command's own text, made from the same table.
    CLI::App app_{"", std::string(commandTexts::programName)};
    // The choices of which one is required (the direction), together.
    CLI::App* requiredChoices_ = nullptr;
    // For each flag, whether it was given, and not given as false ("--check=no").
    std::array<bool, options.size()> given_{};
    std::array<CLI::Option*, options.size()> added_{};
};

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores,
                                   std::string_view version) {
    return Parser(cores, version).parse(words);
}

}  // namespace quenvar
