#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

// A name as globs match it: UTF-8 decoded, each byte that is not part of a well-formed UTF-8
// character standing for itself, and letters of the English alphabet in lower case, so that they
// match in either case on every system.
std::u32string globName(std::string_view name);

// The path of a file or folder below the folder named on the command line, as globs match it:
// its names from there down, each a globName.
using GlobPath = std::vector<std::u32string>;

// A glob of --include or --exclude. Within a name, "*" stands for any characters, "?" for one,
// "[...]" for one of those listed (ranges such as a-z, and "!" or "^" first for any but those);
// other characters stand for themselves. A glob that holds a "/" (on Windows a "\" too) is matched
// against the whole path, "**" standing for any number of folders, none included; one without
// is matched against the last name alone, at any depth. A "/" at the end matches folders only.
class PathGlob {
  public:
    explicit PathGlob(std::string_view glob);

    bool matches(const GlobPath& path, bool isFolder) const;

  private:
    // Decoded once, as the walk asks about every file it meets.
    std::vector<std::u32string> names_;
    bool nameAlone_ = true;
    bool foldersOnly_ = false;
};

}  // namespace quenvar
