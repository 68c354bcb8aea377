#pragma once

namespace quenvar::testing {

// System calls of the rewrite that this test program can make fail on purpose. The program
// defines its own fsync, rename and pwrite, which pass every call on to the C library unless a
// failure is armed.
enum class FailingCall {
    none,
    fileSync,      // fsync of a file fails with EIO
    folderSync,    // fsync of a folder fails with EIO
    rename,        // rename fails with EIO
    writePartWay,  // the first pwrite writes a few bytes, every later one fails with ENOSPC
    shortWrites,   // every pwrite writes at most a few bytes
};

// Arms one failure for as long as it lives.
class ArmedFailure {
  public:
    explicit ArmedFailure(FailingCall call);
    ~ArmedFailure();
    ArmedFailure(const ArmedFailure&) = delete;
    ArmedFailure& operator=(const ArmedFailure&) = delete;
};

}  // namespace quenvar::testing
