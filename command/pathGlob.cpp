#include "command/pathGlob.h"

#include <algorithm>
#include <cstddef>

#include "conversion/utf8.h"
#include "platform/pathSeparator.h"

namespace quenvar {
namespace {

constexpr std::u32string_view anyFolders = U"**";

bool separates(char c) { return c == '/' || c == pathSeparator; }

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

// Whether one name matches one name of a glob.
bool nameMatches(const std::u32string& glob, const std::u32string& name) {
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

// Whether the names of `path` match the names of `glob`. The names of the glob that the path's
// names so far can have reached are carried along the path together, so that no "**" is tried
// again for each way it could have been reached: the time grows with the path's names times the
// glob's, whatever the glob.
bool pathMatches(const std::vector<std::u32string>& glob, const GlobPath& path) {
    std::vector<bool> reached(glob.size() + 1, false);
    std::vector<bool> next(glob.size() + 1, false);
    // A "**" reached may stand for no folder at all: the name after it is reached too.
    const auto passAnyFolders = [&glob](std::vector<bool>& at) {
        for (std::size_t g = 0; g < glob.size(); ++g) {
            if (at[g] && glob[g] == anyFolders) at[g + 1] = true;
        }
    };
    reached[0] = true;
    passAnyFolders(reached);
    for (const std::u32string& name : path) {
        std::fill(next.begin(), next.end(), false);
        for (std::size_t g = 0; g < glob.size(); ++g) {
            if (!reached[g]) continue;
            if (glob[g] == anyFolders) {
                next[g] = true;
            } else if (nameMatches(glob[g], name)) {
                next[g + 1] = true;
            }
        }
        passAnyFolders(next);
        std::swap(reached, next);
    }
    return reached[glob.size()];
}

}  // namespace

std::u32string globName(std::string_view name) {
    std::u32string decoded;
    for (std::size_t at = 0; at < name.size();) {
        const Utf8Character character = decodeUtf8(name.substr(at));
        if (character.form != Utf8Character::Form::whole) {
            decoded += static_cast<unsigned char>(name[at++]);
            continue;
        }
        const char32_t point = character.codePoint;
        decoded += point >= U'A' && point <= U'Z' ? point + (U'a' - U'A') : point;
        at += character.length;
    }
    return decoded;
}

PathGlob::PathGlob(std::string_view glob) {
    if (!glob.empty() && separates(glob.back())) {
        foldersOnly_ = true;
        glob.remove_suffix(1);
    }
    nameAlone_ = std::none_of(glob.begin(), glob.end(), separates);
    std::size_t start = 0;
    for (std::size_t at = 0; at <= glob.size(); ++at) {
        if (at < glob.size() && !separates(glob[at])) continue;
        // No name between two separators ("a//b"), or before the first ("/a", which anchors no
        // more than any "/" does).
        if (at > start) names_.push_back(globName(glob.substr(start, at - start)));
        start = at + 1;
    }
    // The empty glob matches an empty name alone, which no file has.
    if (names_.empty()) names_.emplace_back();
}

bool PathGlob::matches(const GlobPath& path, bool isFolder) const {
    if (foldersOnly_ && !isFolder) return false;
    if (nameAlone_) return !path.empty() && nameMatches(names_.front(), path.back());
    return pathMatches(names_, path);
}

}  // namespace quenvar
