#include "failingCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <string_view>

namespace quenvar::testing {
namespace {

FailingCall armed = FailingCall::none;
int writesSoFar = 0;
int pageSyncsSoFar = 0;
constexpr std::size_t fewBytes = 3;
constexpr std::size_t pageBytesBeforeFailing = 4096;
struct stat armedPage {};
// Read by operator new, which any thread may call.
std::array<std::atomic<bool>, 5> refusals{};

bool refuses(Refused what) { return refusals[static_cast<std::size_t>(what)]; }
std::map<CallMoment, std::function<void()>> actions;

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

// Runs the action armed for `moment`, once.
void reach(CallMoment moment) {
    const auto armedAction = actions.find(moment);
    if (armedAction == actions.end()) return;
    const std::function<void()> action = std::move(armedAction->second);
    actions.erase(armedAction);
    action();
}

// The names the program gives its own new files, unlike a page's.
bool isOwnName(std::string_view name) { return name.starts_with(".quenvar-"); }

// The name of the open file `descriptor`, as the system shows it, kept in `path`. It allocates
// nothing, since the calls it serves are also made while a test refuses memory.
std::string_view nameOf(int descriptor, std::array<char, 4096>& path) {
    std::array<char, 32> link{};
    std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", descriptor);
    const ssize_t length = ::readlink(link.data(), path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string_view whole(path.data(), static_cast<std::size_t>(length));
    return whole.substr(whole.rfind('/') + 1);
}

}  // namespace

ArmedFailure::ArmedFailure(FailingCall call, const std::string& page) {
    armed = call;
    writesSoFar = 0;
    pageSyncsSoFar = 0;
    armedPage = {};
    if (!page.empty()) ::stat(page.c_str(), &armedPage);
}

ArmedFailure::~ArmedFailure() { armed = FailingCall::none; }

SystemRefuses::SystemRefuses(Refused what) : refused_(what) {
    refusals[static_cast<std::size_t>(what)] = true;
}

SystemRefuses::~SystemRefuses() { refusals[static_cast<std::size_t>(refused_)] = false; }

ActionAtCall::ActionAtCall(CallMoment moment, std::function<void()> action) : moment_(moment) {
    actions[moment] = std::move(action);
}

ActionAtCall::~ActionAtCall() { actions.erase(moment_); }

}  // namespace quenvar::testing

using quenvar::testing::armed;
using quenvar::testing::CallMoment;
using quenvar::testing::FailingCall;
using quenvar::testing::Refused;

extern "C" int fsync(int descriptor) {
    static const auto real = quenvar::testing::next<int (*)(int)>("fsync");
    const FailingCall failing =
        quenvar::testing::isFolder(descriptor) ? FailingCall::folderSync : FailingCall::fileSync;
    const bool pageSyncFails = armed == FailingCall::pageSyncFailsOnce &&
                               quenvar::testing::isArmedPage(descriptor) &&
                               quenvar::testing::pageSyncsSoFar++ == 0;
    if (armed == failing || pageSyncFails) {
        errno = EIO;
        return -1;
    }
    const int result = real(descriptor);
    std::array<char, 4096> path;
    if (quenvar::testing::nameOf(descriptor, path).starts_with(".quenvar-rewrite-")) {
        quenvar::testing::reach(CallMoment::recordFlushed);
    }
    return result;
}

extern "C" int ftruncate(int descriptor, off_t size) noexcept {
    static const auto real = quenvar::testing::next<int (*)(int, off_t)>("ftruncate");
    const int result = real(descriptor, size);
    std::array<char, 4096> path;
    if (!quenvar::testing::isOwnName(quenvar::testing::nameOf(descriptor, path))) {
        quenvar::testing::reach(CallMoment::pageCut);
    }
    return result;
}

extern "C" int syncfs(int descriptor) noexcept {
    static const auto real = quenvar::testing::next<int (*)(int)>("syncfs");
    if (quenvar::testing::refuses(Refused::fileSystemFlush)) {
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
    if ((flags & O_TMPFILE) == O_TMPFILE && quenvar::testing::refuses(Refused::unnamedFiles)) {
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
    if (armed == FailingCall::rename) {
        errno = EIO;
        return -1;
    }
    const bool exchange = (flags & RENAME_EXCHANGE) != 0;
    if (exchange && quenvar::testing::refuses(Refused::exchangeOfNames)) {
        errno = EINVAL;
        return -1;
    }
    const bool page = !quenvar::testing::isOwnName(to);
    if (page) quenvar::testing::reach(CallMoment::namingPage);
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (page && exchange && result == 0) quenvar::testing::reach(CallMoment::nameExchanged);
    return result;
}

extern "C" int fcntl(int descriptor, int command, ...) {
    static const auto real = quenvar::testing::next<int (*)(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    // Every command of the rewrite takes an integer or a pointer, or nothing.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (command == F_SETLEASE && quenvar::testing::refuses(Refused::leases) &&
        static_cast<int>(reinterpret_cast<std::intptr_t>(argument)) != F_UNLCK) {
        errno = EINVAL;
        return -1;
    }
    return real(descriptor, command, argument);
}

void* operator new(std::size_t size) {
    if (quenvar::testing::refuses(Refused::memory)) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// What this operator new takes from malloc, free gives back.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
