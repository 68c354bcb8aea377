#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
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

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The options a line of the page names, with at least `dashes` dashes in front: each word of
// escaped dashes and letters that starts with a dash ("\-\-to\-references"), as typed.
std::vector<std::string> optionsIn(std::string_view line, std::size_t dashes) {
    std::vector<std::string> found;
    for (std::size_t at = line.find("\\-"); at != std::string_view::npos;
         at = line.find("\\-", at)) {
        const bool startsAWord = at == 0 || !isLetter(line[at - 1]);
        std::string name;
        std::size_t lead = 0;
        for (; line.substr(at, 2) == "\\-"; at += 2, ++lead) name += '-';
        for (; at < line.size() && (isLetter(line[at]) || line.substr(at, 2) == "\\-"); ++at) {
            if (line[at] == '\\') ++at;
            name += line[at];
        }
        if (startsAWord && lead >= dashes && name.size() > lead) found.push_back(name);
    }
    return found;
}

// The option at the head of an item of the list: ".BI \-\-jobs " N"", ".BR \-h ", " \-\-help".
Named namedIn(std::string_view line) {
    Named named{optionsIn(line, 1), ""};
    // The value is a word in quotes after a space.
    for (std::size_t at = line.find("\" "); at != std::string_view::npos;
         at = line.find("\" ", at + 1)) {
        std::size_t end = at + 2;
        while (end < line.size() && isLetter(line[end])) ++end;
        if (end > at + 2 && end < line.size() && line[end] == '"') {
            named.value = lowerCase(std::string(line.substr(at + 2, end - at - 2)));
        }
    }
    return named;
}

TEST(ManualPage, ListsExactlyTheCommandsOptions) {
    std::ifstream page(QUENVAR_CONVERT_MANUAL_PAGE);
    ASSERT_TRUE(page) << QUENVAR_CONVERT_MANUAL_PAGE;
    std::vector<Named> listed;
    std::set<std::string> named;
    bool inOptions = false;
    bool itemNext = false;
    for (std::string line; std::getline(page, line);) {
        for (const std::string& name : optionsIn(line, 2)) named.insert(name);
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
