#include "command/runShape.h"

#include <algorithm>

namespace quenvar {
namespace {

// Enough pages to flush their new content in one go.
constexpr std::size_t largestBatch = 32;

// What a page holds open at most: its folder and itself, its new file and two more to flush it as
// it is written, then its folder again to flush it once it has its name; or, rewritten where it
// stands (and finished at once), a copy of its old content, the copy's folder and a watch on the
// page; and one for good measure.
constexpr std::size_t filesOfAPage = 8;

// What the walk holds open at most, a folder for each level, beside the program's own: deeper
// than this, a walk may wait for pages to be done before it goes on.
constexpr std::size_t filesOfTheWalk = 64;

}  // namespace

RunShape shapeRun(unsigned jobs, std::size_t openFiles) {
    const std::size_t forPages = openFiles > filesOfTheWalk ? openFiles - filesOfTheWalk : 0;
    const std::size_t pagesAtOnce = std::max<std::size_t>(1, forPages / filesOfAPage);
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(jobs, pagesAtOnce));
    return {threads, std::clamp<std::size_t>(pagesAtOnce / threads, 1, largestBatch)};
}

}  // namespace quenvar
