#pragma once

#include <functional>
#include <string>

namespace quenvar::testing {

// System calls of the rewrite that this test program can make fail on purpose. The program
// defines its own fsync, syncfs, sync_file_range, openat, renameat, renameat2, linkat, fcntl,
// ftruncate and pwrite, and operator new, which pass every call on to the C library unless a
// failure is armed.
enum class FailingCall {
    none,
    fileSync,            // fsync of a file fails with EIO
    folderSync,          // fsync of a folder fails with EIO
    ownWritesFailed,     // waiting for a file's writes under way reports EIO, as after a failed one
    rename,              // renameat and renameat2 fail with EIO
    writePartWay,        // the first pwrite writes a few bytes, every later one fails with ENOSPC
    shortWrites,         // every pwrite writes at most a few bytes
    pageWriteFailsOnce,  // into the armed file: 4 KiB are written, then one pwrite fails with EIO
    pageWritesFail,      // into the armed file: 4 KiB are written, then every pwrite fails with EIO
    pageSyncFailsOnce,   // of the armed file: the first fsync fails with EIO, later ones do not
};

// Arms one failure for as long as it lives. The page failures hit writes into the file at `page`
// only, whatever name it is written through.
class ArmedFailure {
  public:
    explicit ArmedFailure(FailingCall call, const std::string& page = {});
    ~ArmedFailure();
    ArmedFailure(const ArmedFailure&) = delete;
    ArmedFailure& operator=(const ArmedFailure&) = delete;
};

// What the system refuses, as some systems and file systems do.
enum class Refused {
    unnamedFiles,     // the file system makes no unnamed files: openat refuses O_TMPFILE
    exchangeOfNames,  // the file system cannot exchange two names in one step: renameat2 refuses
                      // RENAME_EXCHANGE
    leases,           // the system grants no lease, as on a network file system: fcntl refuses
                      // F_SETLEASE
    fileSystemFlush,  // a flush of a whole file system fails with EIO, as it does when any write
                      // to it failed, whichever program's it was
    memory,           // no memory can be had: operator new throws std::bad_alloc
};

// Refuses `what` for as long as it lives.
class SystemRefuses {
  public:
    explicit SystemRefuses(Refused what);
    ~SystemRefuses();
    SystemRefuses(const SystemRefuses&) = delete;
    SystemRefuses& operator=(const SystemRefuses&) = delete;

  private:
    Refused refused_;
};

// The moments, at a system call of the rewrite, where a test acts as another program would.
enum class CallMoment {
    openingPageForWriting,  // just before the page is opened to be written where it stands
    namingPage,             // just before a new file is given the page's name
    nameExchanged,          // just after a new file exchanged names with the page
    recordFlushed,          // just after the record of a rewrite where the page stands is flushed
    pageCut,                // just after a page rewritten where it stands is cut at its new end
};

// Runs `action` once, at `moment`, if that comes while it lives. Several may live at once, each
// for a moment of its own.
class ActionAtCall {
  public:
    ActionAtCall(CallMoment moment, std::function<void()> action);
    ~ActionAtCall();
    ActionAtCall(const ActionAtCall&) = delete;
    ActionAtCall& operator=(const ActionAtCall&) = delete;

  private:
    CallMoment moment_;
};

}  // namespace quenvar::testing
