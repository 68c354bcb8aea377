#include "platform/git/gitFiles.h"

#include <fcntl.h>
#include <git2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/linux/fileDescriptor.h"

namespace quenvar::onGit {
namespace {

// Whether `gitEntry` is what libgit2 opens as a repository: a folder with HEAD, objects and refs,
// or a file that names where that folder is.
bool holdsRepository(const std::string& gitEntry) {
    struct stat info {};
    if (::stat(gitEntry.c_str(), &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return true;
    if (!S_ISDIR(info.st_mode)) return false;
    struct stat head {};
    return ::stat((gitEntry + "/HEAD").c_str(), &head) == 0 && isFolder(gitEntry + "/objects") &&
           isFolder(gitEntry + "/refs");
}

bool ownedByUser(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

// A path as safe.directory compares it: "~/" for the home folder, links resolved where it
// exists, and no "/" at its end.
std::string comparable(std::string path) {
    const char* home = ::getenv("HOME");
    if (path.starts_with("~/") && home != nullptr) path = home + path.substr(1);
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        ::free(resolved);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

struct SafeDirectories {
    std::string workTree;
    bool safe = false;
};

int noteSafeDirectory(const git_config_entry* entry, void* payload) {
    auto& search = *static_cast<SafeDirectories*>(payload);
    const std::string value = entry->value != nullptr ? entry->value : "";
    // An empty value forgets those named before it.
    if (value.empty()) {
        search.safe = false;
    } else if (value == "*") {
        search.safe = true;
    } else if (value.ends_with("/*")) {
        const std::string above = comparable(value.substr(0, value.size() - 2));
        search.safe = search.safe || search.workTree.starts_with(above == "/" ? "/" : above + "/");
    } else {
        search.safe = search.safe || comparable(value) == search.workTree;
    }
    return 0;
}

// As git reads no deeper.
constexpr int deepestInclude = 10;

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// The files that the configuration `text`, read from the folder `folder`, includes.
std::vector<std::string> includedFiles(const std::string& text, const std::string& folder) {
    std::vector<std::string> included;
    bool inInclude = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            std::string section;
            for (const char c : line.substr(1)) {
                if (!std::isalnum(static_cast<unsigned char>(c))) break;
                section += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            inInclude = section == "include" || section == "includeif";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inInclude || equals == std::string::npos) continue;
        std::string key = trimmed(std::string_view(line).substr(0, equals));
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key != "path") continue;
        std::string value = trimmed(std::string_view(line).substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        const char* home = ::getenv("HOME");
        if (value.starts_with("~/") && home != nullptr) value = home + value.substr(1);
        if (!value.empty()) included.push_back(value.starts_with('/') ? value : folder + value);
    }
    return included;
}

std::optional<Failure> refusedConfiguration(const std::string& path, int depth) {
    if (depth > deepestInclude) return std::nullopt;
    Result<std::string> text = readGitFile(path, largestIgnoreFile);
    if (!text) return text.failure();
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for (const std::string& included : includedFiles(*text, folder)) {
        if (auto refused = refusedConfiguration(included, depth + 1)) return refused;
    }
    return std::nullopt;
}

}  // namespace

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<Failure> refusedConfiguration(const std::string& path) {
    return refusedConfiguration(path, 0);
}

Result<std::string> readGitFile(const std::string& path, std::uint64_t largest) {
    // Read through a descriptor checked to be a regular file, opened without waiting for a writer.
    const onLinux::FileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0) return std::string();
    if (!S_ISREG(info.st_mode)) return Failure{FailureReason::unsafeGitFile, 0, path};
    if (static_cast<std::uint64_t>(info.st_size) > largest) {
        return Failure{FailureReason::gitFileTooLarge, 0, path};
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t read = ::pread(file.get(), text.data(), text.size(), 0);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return text;
}

std::optional<Failure> refusedGitFile(const std::string& path, bool followLinks,
                                      std::uint64_t largest) {
    struct stat info {};
    const int found = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (found != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) return Failure{FailureReason::unsafeGitFile, 0, path};
    if (static_cast<std::uint64_t>(info.st_size) > largest) {
        return Failure{FailureReason::gitFileTooLarge, 0, path};
    }
    return std::nullopt;
}

std::optional<FoundRepository> findRepository(const std::string& folder) {
    std::string at = folder;
    for (;;) {
        const std::string gitEntry = (at == "/" ? "" : at) + "/.git";
        if (holdsRepository(gitEntry)) return FoundRepository{at, gitEntry};
        if (at == "/" || at.empty()) return std::nullopt;
        const std::size_t slash = at.rfind('/');
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
}

Trust trustedWorkTree(const FoundRepository& repository) {
    if (ownedByUser(repository.workTree) && ownedByUser(repository.gitEntry)) return Trust::owned;
    // Only the user's and the system's own configuration speak for the user, never the
    // repository's.
    git_config* configuration = nullptr;
    if (git_config_open_default(&configuration) < 0) return Trust::none;
    SafeDirectories search{comparable(repository.workTree)};
    (void)git_config_get_multivar_foreach(configuration, "safe.directory", nullptr,
                                          noteSafeDirectory, &search);
    git_config_free(configuration);
    return search.safe ? Trust::namedSafe : Trust::none;
}

}  // namespace quenvar::onGit
