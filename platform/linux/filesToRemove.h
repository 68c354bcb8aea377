#pragma once

#include <string_view>

namespace quenvar::onLinux {

// The files to remove should a terminating signal end the program: new files that have a name of
// their own but are not in their page's place yet. One list for the whole process, which any
// thread may add to, and which a signal's handler reads whatever thread it interrupts.
class ListedForRemoval {
  public:
    // Lists the file `name` in `folder`, which must stay open while it is listed.
    ListedForRemoval(int folder, std::string_view name);
    // Takes it off the list; the file itself stays.
    ~ListedForRemoval();
    ListedForRemoval(const ListedForRemoval&) = delete;
    ListedForRemoval& operator=(const ListedForRemoval&) = delete;

  private:
    struct RemovalListEntry* entry_;
};

// Removes every file listed; safe to call from a signal handler.
void removeListedFiles();

}  // namespace quenvar::onLinux
