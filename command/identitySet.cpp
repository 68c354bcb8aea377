#include "command/identitySet.h"

#include <algorithm>

namespace quenvar {
namespace {

// The latest are merged once they are this many, or an eighth of the rest if that is more: few
// merges, each of which moves the whole array, and few files held at a tree's cost per file.
constexpr std::size_t fewestToMerge = 1024;

}  // namespace

bool IdentitySet::contains(const EntryIdentity& file) const {
    return latest_.contains(file) || std::binary_search(sorted_.begin(), sorted_.end(), file);
}

bool IdentitySet::insert(const EntryIdentity& file) {
    if (contains(file)) return false;
    latest_.insert(file);
    if (latest_.size() >= std::max(fewestToMerge, sorted_.size() / 8)) {
        const auto middle = static_cast<std::ptrdiff_t>(sorted_.size());
        sorted_.insert(sorted_.end(), latest_.begin(), latest_.end());
        // Merges in place, more slowly, where no room can be had for it.
        std::inplace_merge(sorted_.begin(), sorted_.begin() + middle, sorted_.end());
        latest_.clear();
    }
    return true;
}

}  // namespace quenvar
