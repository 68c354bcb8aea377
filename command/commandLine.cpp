#include "command/commandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstddef>

#include "command/commandTexts.h"
#include "command/options.h"

namespace quenvar {
namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// The names CLI11 knows the option by: "-h,--help".
std::string namesOf(const Option& option) {
    std::string names(option.name);
    if (!option.shortName.empty()) names = std::string(option.shortName) + "," + names;
    return names;
}

// Sets the field that the option chooses a value of, if it is a choice.
void choose(const Option& option, Arguments& arguments) {
    std::visit(Overloaded{[&]<typename T>(const Choice<T>& choice) {
                              arguments.*choice.field = choice.value;
                          },
                          [](const auto&) {}},
               option.effect);
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores,
                                   std::string_view version) {
    Arguments arguments;
    arguments.jobs = cores;
    // For each flag, whether it was given, and not given as false ("--check=no").
    std::array<bool, options.size()> given{};
    std::array<CLI::Option*, options.size()> added{};

    // The help is the command's own text, made from the same table.
    CLI::App app("", std::string(commandTexts::programName));
    // The choices of which one is required (the direction), together.
    CLI::App* requiredChoices = nullptr;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const Option& option = options[i];
        const std::string names = namesOf(option);
        const std::string value(option.value);
        added[i] =
            std::visit(Overloaded{
                           [&]<typename T>(const Choice<T>& choice) {
                               if (choice.presence == Presence::required) {
                                   if (!requiredChoices)
                                       requiredChoices = app.add_option_group("Direction");
                                   return requiredChoices->add_flag(names, given[i]);
                               }
                               CLI::Option* flag = app.add_flag(names, given[i]);
                               for (std::size_t earlier = 0; earlier < i; ++earlier) {
                                   if (areRivals(options[earlier], option))
                                       flag->excludes(added[earlier]);
                               }
                               return flag;
                           },
                           [&](const Number& number) {
                               return app.add_option(names, arguments.*number.field)
                                   ->type_name(value)
                                   ->check(CLI::Range(number.lowest, number.highest));
                           },
                           // One value after each use, so that the paths after it stay paths.
                           [&](const EachValue& each) {
                               return app.add_option(names, arguments.*each.field)
                                   ->type_name(value)
                                   ->allow_extra_args(false)
                                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
                           },
                           [&](ShowHelp) { return app.set_help_flag(names); },
                           [&](ShowVersion) {
                               return app.set_version_flag(names, commandTexts::version(version));
                           },
                       },
                       option.effect);
    }
    if (requiredChoices) requiredChoices->require_option(1);
    app.add_option(std::string(pathsName), arguments.paths)->required();

    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    ParsedCommandLine parsed;
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        parsed.output = commandTexts::help();
        return parsed;
    } catch (const CLI::CallForVersion&) {
        parsed.output = commandTexts::version(version) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.error = commandTexts::wrongCommandLine(error.what());
        parsed.status = ExitStatus::wrongCommandLine;
        return parsed;
    }
    // A required choice given as false ("--to-references=0") still counts as the one given: its
    // field then keeps the last choice, as it always has.
    for (const Option& option : options) {
        if (isRequiredChoice(option)) choose(option, arguments);
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (given[i]) choose(options[i], arguments);
    }
    parsed.arguments = std::move(arguments);
    return parsed;
}

}  // namespace quenvar
