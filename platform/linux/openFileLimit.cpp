#include "platform/linux/openFileLimit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cstring>
#include <limits>

#include "platform/linux/fileIo.h"

namespace quenvar::onLinux {
namespace {

// What a process holds open where the system does not list it: the standard descriptors and a
// few more.
constexpr std::size_t usualOpenFiles = 16;

// How many files the process holds open, from the list the system keeps of them.
std::size_t openFiles() {
    DIR* listing = ::opendir(openFilesFolder);
    if (listing == nullptr) return usualOpenFiles;
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    }
    ::closedir(listing);
    // The listing's own, closed now.
    return count - 1;
}

}  // namespace

std::size_t allowAllOpenFiles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return usualOpenFiles;
    if (limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) (void)::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY) return std::numeric_limits<std::size_t>::max();
    const std::size_t open = openFiles();
    return limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur) - open : 0;
}

}  // namespace quenvar::onLinux
