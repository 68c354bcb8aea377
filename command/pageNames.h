#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

// Whether a file met in a folder is a page to convert: by default its name ends in .htm, .html,
// .xhtml or .shtml; where globs are given, it matches one of them instead. In a glob, "*" stands
// for any characters, "?" for one, "[...]" for one of those listed (ranges such as a-z, and "!" or
// "^" first for any but those); other characters stand for themselves. Letters of the English
// alphabet match in either case, as in the default names, on every system.
class PageNames {
  public:
    explicit PageNames(const std::vector<std::string>& globs);

    bool isPage(std::string_view name) const;

  private:
    // Decoded once, as the walk asks about every file it meets.
    std::vector<std::u32string> globs_;
};

}  // namespace quenvar
