#pragma once

namespace quenvar::win32 {

// Makes sure that the standard input, output and error are handles of this process, on NUL where
// they were not. A program may be started with a handle value that is not open in it (a parent
// that passed a handle it did not let it inherit): the system may give that value to the next
// file opened, a page among them, and what is written to the standard output or error would go
// into that file. To be called first, before anything is opened; false when one could not be
// made safe, and the program must then open nothing.
bool openStandardHandles();

}  // namespace quenvar::win32
