#include "platform/git/gitIgnoreRules.h"

#include <git2.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "platform/git/gitFiles.h"

namespace quenvar {

struct GitIgnoreRules::Repository {
    git_repository* repository = nullptr;
    git_index* index = nullptr;
    std::string workTree;  // with "/" at its end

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

// Why the .gitignore of `folder` (its path from the top, "" for the top) in the work tree may not
// be read: a link there is not, as git refuses one.
std::optional<Failure> refusedIgnoreFile(const std::string& workTree, const std::string& folder) {
    const std::string path = workTree + (folder.empty() ? "" : folder + "/") + ".gitignore";
    return onGit::refusedGitFile(path, false, onGit::largestIgnoreFile);
}

// Why the files of the repository that libgit2 reads before any rule is asked for may not be:
// the user's own excludes file too.
std::optional<Failure> refusedRepositoryFiles(git_repository* repository) {
    const std::string gitFolder = git_repository_path(repository);
    if (auto refused = onGit::refusedGitFile(gitFolder + "index", true, onGit::largestIndex)) {
        return refused;
    }
    if (auto refused =
            onGit::refusedGitFile(gitFolder + "info/exclude", true, onGit::largestIgnoreFile)) {
        return refused;
    }
    git_config* configuration = nullptr;
    if (git_repository_config_snapshot(&configuration, repository) < 0) return gitFailure();
    git_buf excludes{};
    std::string userExcludes;
    if (git_config_get_path(&excludes, configuration, "core.excludesfile") == 0) {
        userExcludes = excludes.ptr;
    } else if (const char* configHome = ::getenv("XDG_CONFIG_HOME");
               configHome != nullptr && *configHome != '\0') {
        userExcludes = std::string(configHome) + "/git/ignore";
    } else if (const char* home = ::getenv("HOME")) {
        userExcludes = std::string(home) + "/.config/git/ignore";
    }
    git_buf_dispose(&excludes);
    git_config_free(configuration);
    if (userExcludes.empty()) return std::nullopt;
    return onGit::refusedGitFile(userExcludes, true, onGit::largestIgnoreFile);
}

// Where a repository found above a folder is to be opened: refused, or trusted, and how.
struct RepositoryCheck {
    std::optional<Failure> refused;
    onGit::Trust trust = onGit::Trust::owned;
};

// Whether the repository of the work tree that holds `folder` may be opened: not where it
// belongs to another user whom the user running the command does not trust, nor where a file
// libgit2 reads as it opens it is no regular file, or too large.
RepositoryCheck checkRepository(const std::string& folder) {
    const std::optional<onGit::FoundRepository> found = onGit::findRepository(folder);
    if (!found) return {};
    const onGit::Trust trust = onGit::trustedWorkTree(*found);
    if (trust == onGit::Trust::none) {
        return {Failure{FailureReason::othersWorkTree, 0, found->workTree}};
    }
    std::string gitFolder = found->gitEntry;
    // A ".git" file names the folder of the repository, from the work tree.
    Result<std::string> named = std::string();
    if (!onGit::isFolder(gitFolder)) {
        named = onGit::readGitFile(gitFolder, onGit::largestIgnoreFile);
    }
    if (!named) return {named.failure()};
    constexpr std::string_view gitFolderWord = "gitdir:";
    if (named->starts_with(gitFolderWord)) {
        std::string where = named->substr(gitFolderWord.size());
        where.erase(0, where.find_first_not_of(" \t"));
        where.erase(where.find_last_not_of(" \t\r\n") + 1);
        gitFolder = where.starts_with('/') ? where : found->workTree + "/" + where;
    }
    for (const char* file : {"/HEAD", "/commondir"}) {
        if (auto refused =
                onGit::refusedGitFile(gitFolder + file, true, onGit::largestIgnoreFile)) {
            return {refused};
        }
    }
    return {onGit::refusedConfiguration(gitFolder + "/config"), trust};
}

// The entries of one folder of a work tree, `folder` its path from the top ("" for the top).
class GitFolderRules final : public FolderIgnoreRules {
  public:
    GitFolderRules(std::shared_ptr<const Repository> repository, std::string folder)
        : repository_(std::move(repository)), folder_(std::move(folder)) {}

    Result<bool> ignores(const std::string& name, bool isFolder) const override {
        if (!ownIgnoreFileChecked_) {
            // libgit2 reads the folder's .gitignore as it answers for the first entry.
            if (auto refused = refusedIgnoreFile(repository_->workTree, folder_)) return *refused;
            ownIgnoreFileChecked_ = true;
        }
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
    mutable bool ownIgnoreFileChecked_ = false;
};

// Why the index could not be read: what libgit2 said, where the file is whole, but not raw bytes
// of a file that is not an index at all.
Failure indexFailure(git_repository* repository) {
    const git_error* error = git_error_last();
    if (error != nullptr && error->klass == GIT_ERROR_INDEX) {
        return Failure{FailureReason::corruptGitIndex, 0,
                       std::string(git_repository_path(repository)) + "index"};
    }
    return gitFailure();
}

}  // namespace

GitIgnoreRules::GitIgnoreRules() { git_libgit2_init(); }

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
    const RepositoryCheck check = checkRepository(folder);
    if (check.refused) return *check.refused;
    auto repository = std::make_shared<Repository>();
    // libgit2's own owner check knows safe.directory by exact paths alone: a work tree the user's
    // configuration names in another way ("*") has been found safe already.
    const bool ownerChecked = check.trust != onGit::Trust::namedSafe;
    if (!ownerChecked) git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    const int opened = git_repository_open_ext(&repository->repository, folder.c_str(), 0, nullptr);
    if (!ownerChecked) git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 1);
    if (opened == GIT_ENOTFOUND) return Rules();
    if (opened == GIT_EOWNER) return Failure{FailureReason::othersWorkTree, 0, folder};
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
        repository->workTree = workTree;
        std::optional<Failure> refused = refusedRepositoryFiles(repository->repository);
        if (!refused && git_repository_index(&repository->index, repository->repository) < 0) {
            refused = indexFailure(repository->repository);
        }
        if (refused) {
            opened_.erase(workTree);
            return *refused;
        }
        known = std::move(repository);
    }
    // libgit2 reads the .gitignore of each folder from the top down to the one named.
    for (std::size_t end = 0;; ++end) {
        end = relative.find('/', end);
        if (auto refused = refusedIgnoreFile(known->workTree, relative.substr(0, end))) {
            return *refused;
        }
        if (end == std::string::npos) break;
    }
    if (auto refused = refusedIgnoreFile(known->workTree, "")) return *refused;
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
