#pragma once

#include <memory>
#include <string>

#include "core/failure.h"

namespace quenvar {

// What the ignore files of a work tree say of the entries of one folder in it. No member throws
// but std::bad_alloc.
class FolderIgnoreRules {
  public:
    virtual ~FolderIgnoreRules() = default;

    // Whether the entry `name` of the folder, a folder or a file, is ignored. A file that the
    // work tree tracks never is, nor a folder that holds one.
    virtual Result<bool> ignores(const std::string& name, bool isFolder) const = 0;
    // The rules in the folder `name` of this one.
    virtual std::shared_ptr<const FolderIgnoreRules> within(const std::string& name) const = 0;
};

// Finds the ignore rules that hold in the folders a walk goes through. No member throws but
// std::bad_alloc.
class IgnoreRules {
  public:
    virtual ~IgnoreRules() = default;

    // The rules for the entries of the folder at `path`, one named on the command line or one
    // that holds a work tree of its own: those of the work tree it lies in. Nothing where it lies
    // in none, or where it is ignored itself: named, it is taken whole.
    virtual Result<std::shared_ptr<const FolderIgnoreRules>> forFolder(
        const std::string& path) const = 0;
};

}  // namespace quenvar
