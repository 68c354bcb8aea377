#pragma once

#include <string>

namespace quenvar::testing {

// System calls of the rewrite that this test program can make fail on purpose. The program
// defines its own fsync, rename and pwrite, which pass every call on to the C library unless a
// failure is armed.
enum class FailingCall {
    none,
    fileSync,            // fsync of a file fails with EIO
    folderSync,          // fsync of a folder fails with EIO
    rename,              // rename fails with EIO
    writePartWay,        // the first pwrite writes a few bytes, every later one fails with ENOSPC
    shortWrites,         // every pwrite writes at most a few bytes
    pageWriteFailsOnce,  // into the armed file: 4 KiB are written, then one pwrite fails with EIO
    pageWritesFail,      // into the armed file: 4 KiB are written, then every pwrite fails with EIO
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

}  // namespace quenvar::testing
