#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ignoreRules.h"

namespace quenvar {

// The ignore rules of git work trees, followed as `git status` follows them: the .gitignore files
// of the folders from the top of the work tree down, .git/info/exclude, and the user's own
// (core.excludesFile, else ~/.config/git/ignore); a file that git tracks is never ignored. They
// are read with libgit2, which runs no program of a repository's: git itself, run in a tree that
// another user controls, would let their .git/config choose programs to run. As git does, a work
// tree that belongs to another user is read only where the user's own configuration trusts it
// (safe.directory): otherwise its folders fail, since another user's .git above a folder would
// decide what of it is converted. No file of git's is read unless it is a regular file of a
// bounded size, nor a .gitignore that is a link. Used from one thread at a time.
class GitIgnoreRules final : public IgnoreRules {
  public:
    GitIgnoreRules();
    ~GitIgnoreRules() override;
    GitIgnoreRules(const GitIgnoreRules&) = delete;
    GitIgnoreRules& operator=(const GitIgnoreRules&) = delete;

    Result<std::shared_ptr<const FolderIgnoreRules>> forFolder(
        const std::string& path) const override;

    struct Repository;

  private:
    // Each repository opened once for all the walks of a run, by its work tree.
    mutable std::map<std::string, std::shared_ptr<const Repository>> opened_;
};

}  // namespace quenvar
