#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "command/options.h"

namespace quenvar {
namespace {

// An option as a manual page names it, its escaped dashes as plain ones: the names, and its
// value in lower case.
struct Named {
    std::vector<std::string> names;
    std::string value;
    bool operator==(const Named&) const = default;
};

void PrintTo(const Named& named, std::ostream* out) {
    for (const std::string& name : named.names) *out << name << " ";
    *out << "<" << named.value << ">";
}

std::string unescaped(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
    return name;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The option at the head of an item of the list: ".BI \-\-jobs " N"", ".BR \-h ", " \-\-help".
Named namedIn(const std::string& line) {
    static const std::regex name(R"((\\-)+[a-z](\\-|[a-z])*)");
    static const std::regex value(R"(" ([A-Za-z]+)\")");
    Named named;
    for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) {
        named.names.push_back(unescaped(it->str()));
    }
    if (std::smatch found; std::regex_search(line, found, value)) {
        named.value = lowerCase(found[1]);
    }
    return named;
}

TEST(ManualPage, ListsExactlyTheCommandsOptions) {
    std::ifstream page(QUENVAR_CONVERT_MANUAL_PAGE);
    ASSERT_TRUE(page) << QUENVAR_CONVERT_MANUAL_PAGE;
    std::vector<Named> listed;
    std::set<std::string> named;
    static const std::regex longName(R"((\\-){2}[a-z](\\-|[a-z])*)");
    bool inOptions = false;
    bool itemNext = false;
    for (std::string line; std::getline(page, line);) {
        for (std::sregex_iterator it(line.begin(), line.end(), longName), end; it != end; ++it) {
            named.insert(unescaped(it->str()));
        }
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (inOptions && itemNext) listed.push_back(namedIn(line));
        itemNext = line == ".TP";
    }

    std::vector<Named> expected;
    std::set<std::string> names;
    for (const Option& option : options) {
        Named row;
        if (!option.shortName.empty()) row.names.emplace_back(option.shortName);
        row.names.emplace_back(option.name);
        row.value = lowerCase(std::string(option.value));
        expected.push_back(row);
        names.emplace(option.name);
    }
    // The list of options, in the help's order, with the words for their values.
    EXPECT_EQ(listed, expected);
    // No other option is named anywhere on the page.
    EXPECT_EQ(named, names);
}

}  // namespace
}  // namespace quenvar
