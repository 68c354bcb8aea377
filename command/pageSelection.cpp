/*
 * Turns the include and exclude strings into PathGlobs once, when the selection is made; isPage
 * and goesInto then only match a path's names against them. Files are tested against both lists,
 * folders against the excludes alone.
 */
#include "command/pageSelection.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quenvar {
namespace {

// The endings of the usual page names, written as globs.
constexpr std::array<std::string_view, 4> pageGlobs = {"*.htm", "*.html", "*.xhtml", "*.shtml"};

bool anyMatches(const std::vector<PathGlob>& globs, const GlobPath& path, bool isFolder) {
    return std::any_of(globs.begin(), globs.end(),
                       [&](const PathGlob& glob) { return glob.matches(path, isFolder); });
}

}  // namespace

PageSelection::PageSelection(const std::vector<std::string>& includes,
                             const std::vector<std::string>& excludes) {
    // With no include given, the four default page endings become the includes; the loop below
    // then adds nothing.
    if (includes.empty()) {
        for (const std::string_view glob : pageGlobs) includes_.emplace_back(glob);
    }
    for (const std::string& glob : includes) includes_.emplace_back(glob);
    for (const std::string& glob : excludes) excludes_.emplace_back(glob);
}

bool PageSelection::isPage(const GlobPath& file) const {
    // Both tests treat the path as a file, so an exclude ending in "/" never rules out a page.
    return anyMatches(includes_, file, false) && !anyMatches(excludes_, file, false);
}

bool PageSelection::goesInto(const GlobPath& folder) const {
    return !anyMatches(excludes_, folder, true);
}

}  // namespace quenvar
