// Preloaded into quenvar-convert by the end-to-end test, to act as another program would at a
// chosen step of the command, and at no other:
// - QUENVAR_SIGNAL_ON_OPENING=NAME: sends the signal QUENVAR_SIGNAL (TERM, HUP or INT) to the
//   process the first time it opens a file or folder named NAME, then opens it.
// - QUENVAR_SWAP=ENTRY, QUENVAR_SWAP_FOR_LINK_TO=TARGET: ENTRY (a page, or a folder on its way)
//   and a new symbolic link to TARGET change places in one step, as another user who may rename
//   entries in the site's folders can do, once, at the step one of these chooses:
//   - QUENVAR_SWAP_AFTER_LOOKING_AT=NAME: the first time the command looks at an entry named NAME
//     without following links (as its walk does to tell a page), once it has looked;
//   - QUENVAR_SWAP_AFTER_LISTING=NAME: the first time the command has read the whole listing of
//     a folder named NAME.
//   What ENTRY was is then at ENTRY.before.
// - QUENVAR_DESCRIBE_ON_OPENING=NAME, QUENVAR_DESCRIPTIONS=FILE: the first time the command opens
//   a file named NAME, it writes to FILE what its descriptors 0, 1 and 2 lead to, one line each
//   ("0 /dev/null"; "closed" for one that is not open), as they are while it opens its pages.
// - QUENVAR_OPENINGS=FILE: the name of every file and folder the command opens is added to FILE,
//   one a line, in the order opened.
// - QUENVAR_OPENED=FILE: where every file and folder the command opened leads, as the system
//   resolved it, is added to FILE, one a line: whatever a link on the way led it to.
// - QUENVAR_NO_DESCRIPTOR_ON_OPENING=NAME: the first time the command opens a file or folder named
//   NAME, the opening fails with EMFILE, as if every descriptor the command may have were taken
//   at that moment.
// - QUENVAR_NO_MEMORY_ON_OPENING=NAME: the first time the command opens a file named NAME, the next
//   allocation of the thread that opened it fails (std::bad_alloc), as if memory ran out at that
//   moment.
// - QUENVAR_THREADS=N: the system lets the command start N threads; any more fail to start
//   (EAGAIN), as under a limit on processes.
// - QUENVAR_NO_MEMORY_IN_THREADS=1: every allocation of the command's threads but its first one
//   fails (std::bad_alloc), as when memory runs out for their own arenas.
// - QUENVAR_SIGNAL_AT_END_OF_INPUT=1: sends the signal QUENVAR_SIGNAL the first time a read of
//   the standard input finds its end, once it has.
// - QUENVAR_SIGNAL_AFTER_WRITING_INTO=NAME: sends the signal QUENVAR_SIGNAL (KILL too) the first
//   time a write into a file named NAME, where it stands, has been made. With
//   QUENVAR_SIGNAL_AGAIN=1, the write then waits until the command has taken that signal, sends
//   it a second time, and returns once the command has written to its standard error (or after
//   a minute, a safety net only: the test then finds no sentence).
// - QUENVAR_SIGNAL_ON_WRITING=1: sends the signal QUENVAR_SIGNAL the first time the command
//   writes to its standard output, then writes.
// - QUENVAR_WATCH_ASLEEP=1: the thread that waits for signals to end the command should it not end
//   by itself soon after one never sees one: the command must end by itself, as on a machine
//   fast enough for that, however loaded this one is.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

std::atomic<bool> signalSent{false};
std::atomic<bool> swapped{false};
std::atomic<bool> described{false};
std::atomic<bool> refused{false};
std::atomic<bool> memoryRefused{false};
// The thread whose next allocation fails.
thread_local bool noMemoryNext = false;

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

bool isChosen(const char* variable, const char* path) {
    const char* chosen = std::getenv(variable);
    return chosen != nullptr && path != nullptr && std::strcmp(baseName(path), chosen) == 0;
}

int chosenSignal() {
    const char* name = std::getenv("QUENVAR_SIGNAL");
    if (name == nullptr) return SIGTERM;
    if (std::strcmp(name, "HUP") == 0) return SIGHUP;
    if (std::strcmp(name, "INT") == 0) return SIGINT;
    if (std::strcmp(name, "KILL") == 0) return SIGKILL;
    return SIGTERM;
}

void signalIfChosen(const char* path) {
    if (isChosen("QUENVAR_SIGNAL_ON_OPENING", path) && !signalSent.exchange(true)) {
        ::kill(::getpid(), chosenSignal());
    }
}

void swap() {
    const char* entry = std::getenv("QUENVAR_SWAP");
    const char* target = std::getenv("QUENVAR_SWAP_FOR_LINK_TO");
    if (entry == nullptr || target == nullptr || swapped.exchange(true)) return;
    const std::string before = std::string(entry) + ".before";
    // Should the swap fail, the test sees the entry unchanged and says so.
    if (::symlink(target, before.c_str()) == 0) {
        (void)::renameat2(AT_FDCWD, before.c_str(), AT_FDCWD, entry, RENAME_EXCHANGE);
    }
}

void swapIfChosen(const char* path, int flags) {
    if ((flags & AT_SYMLINK_NOFOLLOW) != 0 && isChosen("QUENVAR_SWAP_AFTER_LOOKING_AT", path)) {
        swap();
    }
}

// Where the open file or folder `descriptor` is.
std::string pathOf(int descriptor) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
}

// Whether `descriptor` is the one the command takes its signals from.
bool takesSignals(int descriptor) { return pathOf(descriptor) == "anon_inode:[signalfd]"; }

// What the command did since the signal sent a first time: how many signals it took, whether it
// wrote to its standard error.
std::mutex since;
std::condition_variable changed;
int signalsTaken = 0;
bool errorWritten = false;

void noteSignalTaken() {
    const std::lock_guard lock(since);
    ++signalsTaken;
    changed.notify_all();
}

void noteErrorWritten() {
    const std::lock_guard lock(since);
    errorWritten = true;
    changed.notify_all();
}

// Waits until `happened`, for a minute at most.
template <typename Event>
void waitUntil(Event happened) {
    std::unique_lock lock(since);
    changed.wait_for(lock, std::chrono::minutes(1), happened);
}

// The signal sent, then, with QUENVAR_SIGNAL_AGAIN, sent again once taken, and what the command
// says of it written.
void signalOnceOrTwice() {
    ::kill(::getpid(), chosenSignal());
    if (std::getenv("QUENVAR_SIGNAL_AGAIN") == nullptr) return;
    waitUntil([] { return signalsTaken > 0; });
    {
        const std::lock_guard lock(since);
        errorWritten = false;
    }
    ::kill(::getpid(), chosenSignal());
    waitUntil([] { return errorWritten; });
}

void swapIfListed(DIR* folder) {
    if (std::getenv("QUENVAR_SWAP_AFTER_LISTING") == nullptr) return;
    const int saved = errno;
    if (isChosen("QUENVAR_SWAP_AFTER_LISTING", pathOf(::dirfd(folder)).c_str())) swap();
    errno = saved;
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

void describeIfChosen(const char* path) {
    const char* descriptions = std::getenv("QUENVAR_DESCRIPTIONS");
    if (!isChosen("QUENVAR_DESCRIBE_ON_OPENING", path) || descriptions == nullptr ||
        described.exchange(true)) {
        return;
    }
    std::string text;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        const std::string target = pathOf(descriptor);
        text += std::to_string(descriptor) + " " + (target.empty() ? "closed" : target) + "\n";
    }
    const int file = next<int (*)(const char*, int, ...)>("open")(
        descriptions, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return;
    // Should the text be cut short, the test sees it and says so.
    (void)::write(file, text.data(), text.size());
    ::close(file);
}

void addToOpenings(const char* path) {
    const char* openings = std::getenv("QUENVAR_OPENINGS");
    if (openings == nullptr || path == nullptr) return;
    const int saved = errno;
    const int file = next<int (*)(const char*, int, ...)>("open")(
        openings, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file >= 0) {
        const std::string line = std::string(baseName(path)) + "\n";
        (void)::write(file, line.data(), line.size());
        ::close(file);
    }
    errno = saved;
}

// Notes where the file or folder the command just opened, `descriptor`, is.
int addToOpened(int descriptor) {
    const char* opened = std::getenv("QUENVAR_OPENED");
    if (opened == nullptr || descriptor < 0) return descriptor;
    const int saved = errno;
    const int file = next<int (*)(const char*, int, ...)>("open")(
        opened, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file >= 0) {
        const std::string line = pathOf(descriptor) + "\n";
        (void)::write(file, line.data(), line.size());
        ::close(file);
    }
    errno = saved;
    return descriptor;
}

// What the command is about to open, `path`, may be a chosen step; whether it may open it.
bool actOnOpening(const char* path) {
    addToOpenings(path);
    signalIfChosen(path);
    describeIfChosen(path);
    if (isChosen("QUENVAR_NO_MEMORY_ON_OPENING", path) && !memoryRefused.exchange(true)) {
        noMemoryNext = true;
    }
    if (!isChosen("QUENVAR_NO_DESCRIPTOR_ON_OPENING", path) || refused.exchange(true)) return true;
    errno = EMFILE;
    return false;
}

// Only these opens pass a mode; O_TMPFILE holds O_DIRECTORY's bit, so it is tested whole.
mode_t modeOf(int flags, va_list arguments) {
    const bool withMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return withMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!actOnOpening(path)) return -1;
    return addToOpened(next<int (*)(const char*, int, ...)>("open")(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!actOnOpening(path)) return -1;
    return addToOpened(next<int (*)(const char*, int, ...)>("open64")(path, flags, mode));
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!actOnOpening(path)) return -1;
    return addToOpened(
        next<int (*)(int, const char*, int, ...)>("openat")(folder, path, flags, mode));
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!actOnOpening(path)) return -1;
    return addToOpened(
        next<int (*)(int, const char*, int, ...)>("openat64")(folder, path, flags, mode));
}

int lstat(const char* path, struct stat* info) {
    const int looked = next<int (*)(const char*, struct stat*)>("lstat")(path, info);
    swapIfChosen(path, AT_SYMLINK_NOFOLLOW);
    return looked;
}

int fstatat(int folder, const char* path, struct stat* info, int flags) {
    const int looked =
        next<int (*)(int, const char*, struct stat*, int)>("fstatat")(folder, path, info, flags);
    swapIfChosen(path, flags);
    return looked;
}

int statx(int folder, const char* path, int flags, unsigned mask, struct statx* info) {
    const int looked = next<int (*)(int, const char*, int, unsigned, struct statx*)>("statx")(
        folder, path, flags, mask, info);
    swapIfChosen(path, flags);
    return looked;
}

DIR* opendir(const char* path) {
    if (!actOnOpening(path)) return nullptr;
    return next<DIR* (*)(const char*)>("opendir")(path);
}

dirent* readdir(DIR* folder) {
    dirent* entry = next<dirent* (*)(DIR*)>("readdir")(folder);
    if (entry == nullptr) swapIfListed(folder);
    return entry;
}

dirent64* readdir64(DIR* folder) {
    dirent64* entry = next<dirent64* (*)(DIR*)>("readdir64")(folder);
    if (entry == nullptr) swapIfListed(folder);
    return entry;
}

ssize_t read(int descriptor, void* buffer, size_t size) {
    const ssize_t count = next<ssize_t (*)(int, void*, size_t)>("read")(descriptor, buffer, size);
    if (descriptor == STDIN_FILENO && count == 0 &&
        std::getenv("QUENVAR_SIGNAL_AT_END_OF_INPUT") != nullptr && !signalSent.exchange(true)) {
        ::kill(::getpid(), chosenSignal());
    }
    if (count > 0 && std::getenv("QUENVAR_SIGNAL_AGAIN") != nullptr && takesSignals(descriptor)) {
        noteSignalTaken();
    }
    return count;
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset) {
    const ssize_t written = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(
        descriptor, bytes, count, offset);
    if (std::getenv("QUENVAR_SIGNAL_AFTER_WRITING_INTO") != nullptr) {
        char path[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        if (::readlink(link.c_str(), path, sizeof path - 1) > 0 &&
            isChosen("QUENVAR_SIGNAL_AFTER_WRITING_INTO", path) && !signalSent.exchange(true)) {
            signalOnceOrTwice();
        }
    }
    return written;
}

ssize_t write(int descriptor, const void* buffer, size_t size) {
    if (descriptor == STDOUT_FILENO && std::getenv("QUENVAR_SIGNAL_ON_WRITING") != nullptr &&
        !signalSent.exchange(true)) {
        ::kill(::getpid(), chosenSignal());
    }
    const ssize_t written =
        next<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, buffer, size);
    if (descriptor == STDERR_FILENO && std::getenv("QUENVAR_SIGNAL_AGAIN") != nullptr) {
        noteErrorWritten();
    }
    return written;
}

int poll(pollfd* descriptors, nfds_t count, int timeout) {
    if (std::getenv("QUENVAR_WATCH_ASLEEP") != nullptr && count == 1 && timeout < 0 &&
        takesSignals(descriptors[0].fd)) {
        // The terminating signals are held in this thread: nothing wakes it.
        for (;;) ::pause();
    }
    return next<int (*)(pollfd*, nfds_t, int)>("poll")(descriptors, count, timeout);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
    static std::atomic<int> started{0};
    const char* allowed = std::getenv("QUENVAR_THREADS");
    if (allowed != nullptr && started++ >= std::atoi(allowed)) return EAGAIN;
    return next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>(
        "pthread_create")(thread, attributes, start, argument);
}
}

// Replaces the C++ allocation of the whole program, which passes every call on but those chosen.
void* operator new(std::size_t size) {
    static const bool armed = std::getenv("QUENVAR_NO_MEMORY_IN_THREADS") != nullptr;
    if (armed && ::gettid() != ::getpid()) throw std::bad_alloc();
    if (noMemoryNext) {
        noMemoryNext = false;
        throw std::bad_alloc();
    }
    return next<void* (*)(std::size_t)>("_Znwm")(size);
}
