#include "platform/git/gitIgnoreRules.h"

#include <git2.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

namespace quenvar {

struct GitIgnoreRules::Repository {
    git_repository* repository = nullptr;
    git_index* index = nullptr;

    Repository() = default;
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;
    ~Repository() {
        git_index_free(index);
        git_repository_free(repository);
    }
};

namespace {

using Repository = GitIgnoreRules::Repository;
using Rules = std::shared_ptr<const FolderIgnoreRules>;

// What libgit2 said of its last failure.
Failure gitFailure() {
    const git_error* error = git_error_last();
    return Failure{
        FailureReason::otherSystemError, 0,
        std::string("git: ") +
            (error != nullptr && error->message != nullptr ? error->message : "unknown error")};
}

// The entries of one folder of a work tree, `folder` its path from the top ("" for the top).
class GitFolderRules final : public FolderIgnoreRules {
  public:
    GitFolderRules(std::shared_ptr<const Repository> repository, std::string folder)
        : repository_(std::move(repository)), folder_(std::move(folder)) {}

    Result<bool> ignores(const std::string& name, bool isFolder) const override {
        const std::string path = pathOf(name);
        int ignored = 0;
        // A folder is known as one by the "/" at its end, without a look at the disk.
        const std::string asked = isFolder ? path + "/" : path;
        if (git_ignore_path_is_ignored(&ignored, repository_->repository, asked.c_str()) < 0) {
            return gitFailure();
        }
        return ignored != 0 && !tracks(path, isFolder);
    }

    Rules within(const std::string& name) const override {
        return std::make_shared<const GitFolderRules>(repository_, pathOf(name));
    }

  private:
    std::string pathOf(const std::string& name) const {
        return folder_.empty() ? name : folder_ + "/" + name;
    }

    // Whether the index holds the file, or a file in the folder.
    bool tracks(const std::string& path, bool isFolder) const {
        std::size_t at = 0;
        if (isFolder) {
            return git_index_find_prefix(&at, repository_->index, (path + "/").c_str()) == 0;
        }
        return git_index_find(&at, repository_->index, path.c_str()) == 0;
    }

    std::shared_ptr<const Repository> repository_;
    std::string folder_;
};

}  // namespace

GitIgnoreRules::GitIgnoreRules() {
    git_libgit2_init();
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
}

GitIgnoreRules::~GitIgnoreRules() {
    opened_.clear();
    git_libgit2_shutdown();
}

Result<Rules> GitIgnoreRules::forFolder(const std::string& path) const {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return Failure{FailureReason::otherSystemError, 0, std::strerror(errno)};
    }
    std::string folder(resolved);
    ::free(resolved);
    auto repository = std::make_shared<Repository>();
    const int opened = git_repository_open_ext(&repository->repository, folder.c_str(), 0, nullptr);
    if (opened == GIT_ENOTFOUND) return Rules();
    if (opened < 0) return gitFailure();
    const char* workTree = git_repository_workdir(repository->repository);
    // A bare repository has no work tree; a folder within .git is in none.
    if (workTree == nullptr) return Rules();
    folder += '/';
    if (!folder.starts_with(workTree)) return Rules();
    std::string relative = folder.substr(std::strlen(workTree));
    if (!relative.empty()) relative.pop_back();

    auto& known = opened_[workTree];
    if (!known) {
        if (git_repository_index(&repository->index, repository->repository) < 0) {
            opened_.erase(workTree);
            return gitFailure();
        }
        known = std::move(repository);
    }
    if (!relative.empty()) {
        // Named, a folder that git ignores is taken whole.
        int ignored = 0;
        if (git_ignore_path_is_ignored(&ignored, known->repository, (relative + "/").c_str()) < 0) {
            return gitFailure();
        }
        if (ignored != 0) return Rules();
    }
    return Rules(std::make_shared<const GitFolderRules>(known, std::move(relative)));
}

}  // namespace quenvar
