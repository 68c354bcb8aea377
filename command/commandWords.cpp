#include "command/commandWords.h"

#include <algorithm>
#include <cstddef>

#include "command/commandTexts.h"
#include "command/options.h"

namespace quenvar {
namespace {

const Option* optionNamed(std::string_view name) {
    for (const Option& option : options) {
        if (name == option.name || (!option.shortName.empty() && name == option.shortName)) {
            return &option;
        }
    }
    return nullptr;
}

// How many letters must be left out, added, changed, or swapped with the next, to turn `a` into
// `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string_view> nearestOption(std::string_view name) {
    // Two slips at most, or one in a short name: farther than that, a guess misleads more often
    // than it helps.
    const std::size_t near = name.size() > 5 ? 2 : 1;
    std::optional<std::string_view> nearest;
    std::size_t best = near + 1;
    for (const Option& option : options) {
        // Not against the one-letter names: any short word is a slip or two from one of them.
        const std::size_t distance = editDistance(name, option.name);
        if (distance < best) {
            best = distance;
            nearest = option.name;
        }
    }
    return nearest;
}

std::optional<std::string> misreadWord(const std::vector<std::string>& words) {
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string_view word = words[at];
        if (word == "--") return std::nullopt;
        if (!word.starts_with('-') || word == standardInputPath) continue;
        // "--jobs=4": the option's value is given with it.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        const std::string_view name = word.substr(0, equals);
        const Option* option = optionNamed(name);
        if (!option) return commandTexts::unknownOption(word, nearestOption(name));
        if (option->value.empty()) {
            if (equals != std::string_view::npos) return commandTexts::takesNoValue(*option);
            continue;
        }
        if (equals != std::string_view::npos) {
            if (equals + 1 == word.size()) return commandTexts::valueMissing(*option);
            continue;
        }
        // The next word is the value, whatever it looks like.
        if (++at == words.size()) return commandTexts::valueMissing(*option);
    }
    return std::nullopt;
}

}  // namespace quenvar
