#pragma once

#include <string>
#include <vector>

#include "command/pathGlob.h"

namespace quenvar {

// Which files met in a folder are pages, and which folders a walk goes into. By default the pages
// are the files whose names end in .htm, .html, .xhtml or .shtml; where globs to include are
// given, the files that match one of them instead. What a glob to exclude matches is never taken,
// and a folder it matches is not gone into.
class PageSelection {
  public:
    PageSelection(const std::vector<std::string>& includes,
                  const std::vector<std::string>& excludes);

    bool isPage(const GlobPath& file) const;
    bool goesInto(const GlobPath& folder) const;

  private:
    std::vector<PathGlob> includes_;
    std::vector<PathGlob> excludes_;
};

}  // namespace quenvar
