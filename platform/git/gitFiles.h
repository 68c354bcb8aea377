#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/failure.h"

namespace quenvar::onGit {

// The most an ignore file may hold, as git itself reads no larger one: past it, reading it would
// cost the run memory and time for nothing a person wrote.
constexpr std::uint64_t largestIgnoreFile = std::uint64_t{100} << 20;
// The most an index may hold: some five million tracked files.
constexpr std::uint64_t largestIndex = std::uint64_t{512} << 20;

// Why git's file at `path` may not be read: a FIFO would hold the run until another program
// writes to it, and a device may be anything, so only a regular file is read; in the work tree a
// symbolic link is not either (`followLinks` false), as git refuses one there whoever made it; and
// none larger than `largest`. Nothing where it may be read, or where it does not exist.
std::optional<Failure> refusedGitFile(const std::string& path, bool followLinks,
                                      std::uint64_t largest);

// Whether `path` leads to a folder.
bool isFolder(const std::string& path);

// The content of git's file at `path`, where refusedGitFile (links followed) lets it be read;
// empty where it cannot be opened.
Result<std::string> readGitFile(const std::string& path, std::uint64_t largest);

// Why the configuration file at `path`, or a file it includes (include.path, includeIf.*.path),
// at any depth, may not be read (refusedGitFile): libgit2 reads them all as it opens a repository.
std::optional<Failure> refusedConfiguration(const std::string& path);

// Where the repository of the work tree that holds `folder` (a path without links) is: the
// nearest folder at or above it that holds a ".git" of a repository, found by looking at names
// alone, before any of its files is read.
struct FoundRepository {
    std::string workTree;  // without "/" at its end
    std::string gitEntry;  // the ".git" in it, a folder or a file that names one
};
std::optional<FoundRepository> findRepository(const std::string& folder);

// Whether the user running the command may follow the rules of the work tree, as git decides it:
// the work tree and its ".git" both belong to that user, or the user's or the system's
// configuration names the work tree under safe.directory ("*" for every one, "folder/*" for every
// one below).
enum class Trust { none, owned, namedSafe };
Trust trustedWorkTree(const FoundRepository& repository);

}  // namespace quenvar::onGit
