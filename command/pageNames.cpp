#include "command/pageNames.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "conversion/utf8.h"

namespace quenvar {
namespace {

// The endings of the usual page names, written as globs.
constexpr std::array<std::string_view, 4> pageGlobs = {"*.htm", "*.html", "*.xhtml", "*.shtml"};

// A text as characters: UTF-8 decoded, each byte that is not part of a well-formed UTF-8
// character standing for itself, and letters of the English alphabet folded to lower case.
std::u32string characters(std::string_view text) {
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeUtf8(text.substr(at));
        if (character.form != Utf8Character::Form::whole) {
            decoded += static_cast<unsigned char>(text[at++]);
            continue;
        }
        const char32_t point = character.codePoint;
        decoded += point >= U'A' && point <= U'Z' ? point + (U'a' - U'A') : point;
        at += character.length;
    }
    return decoded;
}

// Whether the bracket expression that starts at `glob[at]` ("[") holds `c`; `at` moves past it.
// A "[" that is never closed stands for itself.
bool inBrackets(const std::u32string& glob, std::size_t& at, char32_t c) {
    std::size_t first = at + 1;
    const bool negated = first < glob.size() && (glob[first] == U'!' || glob[first] == U'^');
    if (negated) ++first;
    // A "]" right at the start is one of the characters.
    std::size_t end = first < glob.size() && glob[first] == U']' ? first + 1 : first;
    while (end < glob.size() && glob[end] != U']') ++end;
    if (end >= glob.size()) {
        ++at;
        return c == U'[';
    }
    bool found = false;
    for (std::size_t i = first; i < end; ++i) {
        if (i + 2 < end && glob[i + 1] == U'-') {
            found = found || (glob[i] <= c && c <= glob[i + 2]);
            i += 2;
        } else {
            found = found || glob[i] == c;
        }
    }
    at = end + 1;
    return found != negated;
}

bool matches(const std::u32string& glob, const std::u32string& name) {
    // Where the last "*" was, and how much of the name it has taken: on a mismatch it takes one
    // character more.
    std::size_t g = 0, n = 0;
    std::size_t starAt = std::u32string::npos, starTook = 0;
    while (n < name.size()) {
        if (g < glob.size() && glob[g] == U'*') {
            starAt = ++g;
            starTook = n;
            continue;
        }
        if (g < glob.size()) {
            std::size_t next = g + 1;
            bool same = false;
            if (glob[g] == U'?') {
                same = true;
            } else if (glob[g] == U'[') {
                next = g;
                same = inBrackets(glob, next, name[n]);
            } else {
                same = glob[g] == name[n];
            }
            if (same) {
                g = next;
                ++n;
                continue;
            }
        }
        if (starAt == std::u32string::npos) return false;
        g = starAt;
        n = ++starTook;
    }
    while (g < glob.size() && glob[g] == U'*') ++g;
    return g == glob.size();
}

}  // namespace

PageNames::PageNames(const std::vector<std::string>& globs) {
    if (globs.empty()) {
        for (const std::string_view glob : pageGlobs) globs_.push_back(characters(glob));
    }
    for (const std::string& glob : globs) globs_.push_back(characters(glob));
}

bool PageNames::isPage(std::string_view name) const {
    const std::u32string decoded = characters(name);
    return std::any_of(globs_.begin(), globs_.end(),
                       [&](const std::u32string& glob) { return matches(glob, decoded); });
}

}  // namespace quenvar
