#pragma once

#include <set>
#include <vector>

#include "platform/entryIdentity.h"

namespace quenvar {

// A set of files, kept small: a walk may have to remember very many of them (every file with
// several names in a large tree). Most are held in one sorted array, 16 bytes each; the latest
// wait in a small tree until there are enough of them to merge into the array at once.
class IdentitySet {
  public:
    bool contains(const EntryIdentity& file) const;
    // Whether `file` was not in the set before.
    bool insert(const EntryIdentity& file);

  private:
    std::vector<EntryIdentity> sorted_;
    std::set<EntryIdentity> latest_;
};

}  // namespace quenvar
