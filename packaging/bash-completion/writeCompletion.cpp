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
    std::string withValues;
    for (const quenvar::Option& option : quenvar::options) {
        names += (names.empty() ? "" : " ") + std::string(option.name);
        if (!option.value.empty()) {
            withValues += (withValues.empty() ? "" : "|") + std::string(option.name);
        }
    }
    if (!in || !fillIn(text, "@OPTIONS@", names) ||
        !fillIn(text, "@OPTIONS_WITH_VALUES@", withValues)) {
        std::fprintf(stderr, "writeCompletion: %s is not the completion's template\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    return out ? 0 : 1;
}
