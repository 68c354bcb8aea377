#include "failingCalls.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace quenvar::testing {
namespace {

FailingCall armed = FailingCall::none;
int writesSoFar = 0;
constexpr std::size_t fewBytes = 3;
constexpr std::size_t pageBytesBeforeFailing = 4096;
struct stat armedPage {};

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

}  // namespace

ArmedFailure::ArmedFailure(FailingCall call, const std::string& page) {
    armed = call;
    writesSoFar = 0;
    armedPage = {};
    if (!page.empty()) ::stat(page.c_str(), &armedPage);
}

ArmedFailure::~ArmedFailure() { armed = FailingCall::none; }

}  // namespace quenvar::testing

using quenvar::testing::armed;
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

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = quenvar::testing::next<int (*)(const char*, const char*)>("rename");
    if (armed == FailingCall::rename) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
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
