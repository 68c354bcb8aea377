#include "failingCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>

namespace quenvar::testing {
namespace {

FailingCall armed = FailingCall::none;
int writesSoFar = 0;
constexpr std::size_t fewBytes = 3;
constexpr std::size_t pageBytesBeforeFailing = 4096;
struct stat armedPage {};
bool unnamedRefused = false;
bool fileSystemFlushFails = false;
std::optional<CallMoment> actionMoment;
std::function<void()> action;

// The C library's own function of that name.
template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isFolder(int descriptor) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
}

bool isArmedPage(int descriptor) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && info.st_dev == armedPage.st_dev &&
           info.st_ino == armedPage.st_ino;
}

// Runs the armed action if `moment` is its moment, once.
void reach(CallMoment moment) {
    if (actionMoment != moment) return;
    actionMoment.reset();
    action();
}

// The names the program gives its own new files, unlike a page's.
bool isOwnName(std::string_view name) { return name.starts_with(".quenvar-"); }

}  // namespace

ArmedFailure::ArmedFailure(FailingCall call, const std::string& page) {
    armed = call;
    writesSoFar = 0;
    armedPage = {};
    if (!page.empty()) ::stat(page.c_str(), &armedPage);
}

ArmedFailure::~ArmedFailure() { armed = FailingCall::none; }

UnnamedFilesRefused::UnnamedFilesRefused() { unnamedRefused = true; }

UnnamedFilesRefused::~UnnamedFilesRefused() { unnamedRefused = false; }

FileSystemFlushFails::FileSystemFlushFails() { fileSystemFlushFails = true; }

FileSystemFlushFails::~FileSystemFlushFails() { fileSystemFlushFails = false; }

ActionAtCall::ActionAtCall(CallMoment moment, std::function<void()> what) {
    actionMoment = moment;
    action = std::move(what);
}

ActionAtCall::~ActionAtCall() { actionMoment.reset(); }

}  // namespace quenvar::testing

using quenvar::testing::armed;
using quenvar::testing::CallMoment;
using quenvar::testing::FailingCall;

extern "C" int fsync(int descriptor) {
    static const auto real = quenvar::testing::next<int (*)(int)>("fsync");
    const FailingCall failing =
        quenvar::testing::isFolder(descriptor) ? FailingCall::folderSync : FailingCall::fileSync;
    if (armed == failing) {
        errno = EIO;
        return -1;
    }
    return real(descriptor);
}

extern "C" int syncfs(int descriptor) noexcept {
    static const auto real = quenvar::testing::next<int (*)(int)>("syncfs");
    if (quenvar::testing::fileSystemFlushFails) {
        errno = EIO;
        return -1;
    }
    return real(descriptor);
}

extern "C" int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned flags) {
    static const auto real =
        quenvar::testing::next<int (*)(int, off64_t, off64_t, unsigned)>("sync_file_range");
    if (armed == FailingCall::ownWritesFailed && (flags & SYNC_FILE_RANGE_WAIT_BEFORE) != 0) {
        errno = EIO;
        return -1;
    }
    return real(descriptor, offset, count, flags);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    static const auto real = quenvar::testing::next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && quenvar::testing::unnamedRefused) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((flags & O_ACCMODE) != O_RDONLY && (flags & O_CREAT) == 0 &&
        (flags & O_TMPFILE) != O_TMPFILE) {
        quenvar::testing::reach(CallMoment::openingPageForWriting);
    }
    return real(folder, path, flags, mode);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    static const auto real =
        quenvar::testing::next<int (*)(int, const char*, int, const char*)>("renameat");
    if (armed == FailingCall::rename) {
        errno = EIO;
        return -1;
    }
    if (!quenvar::testing::isOwnName(to)) quenvar::testing::reach(CallMoment::namingPage);
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept {
    static const auto real =
        quenvar::testing::next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (!quenvar::testing::isOwnName(to)) quenvar::testing::reach(CallMoment::namingPage);
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    static const auto real =
        quenvar::testing::next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (!quenvar::testing::isOwnName(to)) quenvar::testing::reach(CallMoment::namingPage);
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    static const auto real =
        quenvar::testing::next<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
    using namespace quenvar::testing;
    switch (armed) {
        case FailingCall::writePartWay:
            if (writesSoFar++ > 0) {
                errno = ENOSPC;
                return -1;
            }
            count = std::min(count, fewBytes);
            break;
        case FailingCall::shortWrites:
            count = std::min(count, fewBytes);
            break;
        case FailingCall::pageWriteFailsOnce:
        case FailingCall::pageWritesFail:
            if (!isArmedPage(descriptor)) break;
            if (writesSoFar == 0) count = std::min(count, pageBytesBeforeFailing);
            if (writesSoFar++ == 1 || (writesSoFar > 1 && armed == FailingCall::pageWritesFail)) {
                errno = EIO;
                return -1;
            }
            break;
        default:
            break;
    }
    return real(descriptor, bytes, count, offset);
}
